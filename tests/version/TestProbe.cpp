// The probe program of the tests' own: see TestProbe.h.
#include "tests/version/TestProbe.h"

#include <windows.h>

#include <string>

#include "checks/DxDiagProbeMain.h"
#include "checks/DxDiagProbeWire.h"
#include "tests/version/FakeDxDiag.h"

namespace {

constexpr DWORD kGateTimeoutMs = 20000;

HANDLE OpenNamedEvent(const std::wstring& name)
{
    // Opens but never creates, so the test must hold its NamedSignal before the probe starts. The
    // two rights cover SetEvent and the wait.
    return ::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str());
}

void Set(const std::wstring& name)
{
    const CHandle event(OpenNamedEvent(name));
    ::SetEvent(event.get());
}

void WaitFor(const std::wstring& name, DWORD ms)
{
    const CHandle event(OpenNamedEvent(name));
    ::WaitForSingleObject(event.get(), ms);
}

[[noreturn]] void End(UINT code)
{
    ::TerminateProcess(::GetCurrentProcess(), code);
    // TerminateProcess is not declared as non-returning, so the loop keeps the promise of
    // [[noreturn]].
    for (;;)
        ::Sleep(INFINITE);
}

void WriteBytes(HANDLE pipe, const void* bytes, DWORD size)
{
    DWORD written = 0;
    ::WriteFile(pipe, bytes, size, &written, nullptr);
}

DxDiagAnswer Answer(DWORD major, DWORD minor, char letter)
{
    DxDiagAnswer answer;
    answer.result = S_OK;
    answer.major = major;
    answer.minor = minor;
    answer.letter = letter;
    return answer;
}

[[noreturn]] void RunFakeProvider(const wchar_t* commandLine, const std::wstring& mode, const TestProbeNames& names)
{
    FakeDxDiagAnswers answers;
    if (mode == L"fake-fails")
        answers.initialize = E_FAIL;
    // Captures copies, so the callback does not depend on this function's parameters. Began is set
    // before the mode is looked at, so even fake-never reports that it started; Returned is never
    // reached there, which the test checks.
    answers.whileInitializing = [mode, names] {
        Set(names.Began());
        if (mode == L"fake-never") {
            for (;;)
                ::Sleep(INFINITE);
        }
        if (mode == L"fake-late") {
            // Held until the test lets it go, then busy for a moment, so
            // that a run that does not wait for it is seen to go on first.
            WaitFor(names.Go(), kGateTimeoutMs);
            ::Sleep(500);
        }
        Set(names.Returned());
    };
    // Never freed: the process ends inside RunDxDiagProbe.
    auto* fake = new FakeDxDiag(std::move(answers));
    DirectXVersionSources sources;
    sources.createProvider = fake->Seam();
    RunDxDiagProbe(commandLine, sources);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    const wchar_t* commandLine = ::GetCommandLineW();
    wchar_t setting[512] = {};
    const DWORD length = ::GetEnvironmentVariableW(kTestProbeVariable, setting, 512);
    // Zero means unset or empty. A value too long for the buffer gives the size needed, terminator
    // included, so 511 characters is the longest accepted.
    if (length == 0 || length >= 512)
        End(10);
    const std::wstring text(setting, length);
    // "answer-on-go P-7-1" gives the mode "answer-on-go" and the prefix "P-7-1", hence the event
    // "P-7-1-go". Without a blank the whole text is the mode and the prefix stays empty.
    const size_t blank = text.find(L' ');
    const std::wstring mode = text.substr(0, blank);
    TestProbeNames names;
    names.prefix = blank == std::wstring::npos ? L"" : text.substr(blank + 1);
    // rfind from position 0 matches only at the start. RunFakeProvider does not return, so the
    // modes below are those that use the pipe directly.
    if (mode.rfind(L"fake-", 0) == 0)
        RunFakeProvider(commandLine, mode, names);

    const HANDLE pipe = DxDiagProbeAnswerPipe(commandLine);
    if (pipe == nullptr)
        End(11);
    if (mode == L"answer") {
        WriteDxDiagProbeAnswer(pipe, Answer(9, 0, 'b'));
    } else if (mode == L"answer-on-go") {
        WaitFor(names.Go(), kGateTimeoutMs);
        WriteDxDiagProbeAnswer(pipe, Answer(9, 0, 'c'));
        Set(names.Answered());
    } else if (mode == L"garbage") {
        // The 18 characters are followed by two zero bytes, and sizeof sends all 20.
        const char bytes[20] = "not a probe answer";
        WriteBytes(pipe, bytes, sizeof bytes);
    } else if (mode == L"short") {
        const DxDiagProbeMessage message = EncodeProbeAnswer(Answer(9, 0, 'c'));
        WriteBytes(pipe, &message, sizeof message / 2);
    } else if (mode == L"priority") {
        // The class travels in the major field: NORMAL_PRIORITY_CLASS, 0x20, arrives as major
        // version 32.
        WriteDxDiagProbeAnswer(pipe, Answer(::GetPriorityClass(::GetCurrentProcess()), 0, ' '));
    }
    // "silent" has no branch, so it lands here with nothing written, as would an unknown mode.
    End(0);
}
