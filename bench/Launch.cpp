// tarnix_launch: starts a program the way the checker's driver starts the
// checker (CreateProcess from a running Wine process, the wineserver warm)
// and times it from that call to the program's exit, so that the floor and
// the peer are measured on the same clock as the checker.
//
//   tarnix_launch.exe [--runs N] [--timeout MS] [--done-event NAME] PROGRAM [ARGS...]
//   tarnix_launch.exe [--runs N] [--timeout MS] --probe CHECKER
//
// Prints "key: value" lines per run: run, failure, time.done_ms (with
// --done-event: until the program set the named event, -1 if it never did;
// with --probe: until the checker started as its own diagnostics probe, with
// a pipe as the checker hands it, wrote its answer there), time.exit_ms,
// exit_code, and with --probe the answer ("probe.answer: 9.0c", or "none").
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>

#include "checks/DxDiagProbeWire.h"
#include "framework/Handle.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kUsage[] =
    "usage: tarnix_launch [--runs N] [--timeout MS] [--done-event NAME] PROGRAM [ARGS...]\n"
    "  --runs N            start the program N times, one after the other (default 1)\n"
    "  --timeout MS        longest wait for one run before it is ended and reported (default 120000)\n"
    "  --done-event NAME   also time the moment the program sets the named event NAME\n"
    "  --probe CHECKER     start TarnixChecker.exe as its own diagnostics probe and time its answer\n"
    "Exit code: 0 when every run ended by itself, 1 otherwise, 2 for a bad command line.\n";

// One argument as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quote, which itself is escaped.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

struct RunResult {
    bool started = false;
    bool ended = false;
    double doneMs = -1;
    double exitMs = -1;
    DWORD exitCode = STILL_ACTIVE;
    DWORD error = 0;
    std::string answer = "none";
};

// The probe's answer as text, "9.0c"; "failed" for a route that failed.
std::string AnswerText(const DxDiagAnswer& answer)
{
    if (FAILED(answer.result))
        return "failed";
    char text[64] = {};
    std::snprintf(text, sizeof text, answer.letter == ' ' ? "%lu.%lu" : "%lu.%lu%c",
                  static_cast<unsigned long>(answer.major), static_cast<unsigned long>(answer.minor), answer.letter);
    return text;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the started program to end, noting when and how; one that does
// not end within `timeoutMs` is ended.
void AwaitEnd(HANDLE process, Clock::time_point start, DWORD timeoutMs, RunResult& result)
{
    if (::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(process, 1);
        ::WaitForSingleObject(process, 5000);
        return;
    }
    result.exitMs = MsSince(start);
    result.ended = true;
    ::GetExitCodeProcess(process, &result.exitCode);
}

// The checker started as its probe, with the write end of a pipe as its only
// inheritable handle, as the checker starts it; timed until the answer is
// in the pipe.
RunResult RunProbe(const std::wstring& checker, DWORD timeoutMs)
{
    RunResult result;
    CHandle readEnd;
    CHandle writeEnd;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0) ||
        !::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0)) {
        result.error = ::GetLastError();
        return result;
    }
    std::wstring commandLine = DxDiagProbeCommandLine(checker, writeEnd.get());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const auto start = Clock::now();
    if (!::CreateProcessW(checker.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &info)) {
        result.error = ::GetLastError();
        return result;
    }
    CHandle process(info.hProcess);
    CHandle thread(info.hThread);
    writeEnd.reset();
    result.started = true;
    // The read returns with the probe's one write, or fails when it ends
    // without one.
    unsigned char bytes[sizeof(DxDiagProbeMessage) + 1] = {};
    DWORD read = 0;
    if (::ReadFile(readEnd.get(), bytes, sizeof bytes, &read, nullptr) && read > 0) {
        result.doneMs = MsSince(start);
        DxDiagAnswer answer;
        if (DecodeProbeAnswer(bytes, read, &answer))
            result.answer = AnswerText(answer);
    }
    AwaitEnd(info.hProcess, start, timeoutMs, result);
    return result;
}

RunResult RunOnce(const std::wstring& program, std::wstring commandLine, const std::wstring& doneEvent, DWORD timeoutMs)
{
    RunResult result;
    // Made before the program starts: the program only opens it, and finds it there however fast it is.
    CHandle done(doneEvent.empty() ? nullptr : ::CreateEventW(nullptr, TRUE, FALSE, doneEvent.c_str()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const auto start = Clock::now();
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
        result.error = ::GetLastError();
        return result;
    }
    CHandle process(info.hProcess);
    CHandle thread(info.hThread);
    result.started = true;
    if (done) {
        const HANDLE either[] = {done.get(), info.hProcess};
        if (::WaitForMultipleObjects(2, either, FALSE, timeoutMs) == WAIT_OBJECT_0)
            result.doneMs = MsSince(start);
    }
    AwaitEnd(info.hProcess, start, timeoutMs, result);
    return result;
}

bool ParseCount(const wchar_t* text, long& out)
{
    wchar_t* end = nullptr;
    out = std::wcstol(text, &end, 10);
    return end != text && *end == L'\0' && out > 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    long runs = 1;
    long timeoutMs = 120000;
    std::wstring doneEvent;
    bool probe = false;
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--probe") {
            probe = true;
            ++i;
            break;
        }
        if (option == L"--done-event") {
            doneEvent = argv[i + 1];
            continue;
        }
        long* target = option == L"--runs" ? &runs : option == L"--timeout" ? &timeoutMs : nullptr;
        if (target == nullptr)
            break;
        if (!ParseCount(argv[i + 1], *target)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (i >= argc || argv[i][0] == L'-' || (probe && i + 1 != argc)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::wstring program = argv[i];
    std::wstring commandLine = Quoted(program);
    for (int a = i + 1; a < argc; ++a)
        commandLine += L" " + Quoted(argv[a]);

    bool allEnded = true;
    for (long run = 1; run <= runs; ++run) {
        const RunResult r = probe ? RunProbe(program, static_cast<DWORD>(timeoutMs))
                                  : RunOnce(program, commandLine, doneEvent, static_cast<DWORD>(timeoutMs));
        std::printf("run: %ld\n", run);
        if (!r.started)
            std::printf("failure: did not start, error %lu\n", r.error);
        else if (!r.ended)
            std::printf("failure: still running after %ld ms\n", timeoutMs);
        else
            std::printf("failure: none\n");
        if (!doneEvent.empty() || probe)
            std::printf("time.done_ms: %.1f\n", r.doneMs);
        if (probe)
            std::printf("probe.answer: %s\n", r.answer.c_str());
        std::printf("time.exit_ms: %.1f\n", r.exitMs);
        std::printf("exit_code: %lu\n", r.exitCode);
        std::fflush(stdout);
        allEnded = allEnded && r.ended;
    }
    return allEnded ? 0 : 1;
}
