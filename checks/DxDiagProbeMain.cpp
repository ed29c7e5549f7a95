#include "checks/DxDiagProbeMain.h"

#include <cwchar>

#include "checks/DxDiagProbe.h"
#include "checks/DxDiagProbeWire.h"
#include "framework/SystemLibrary.h"

namespace {

// Exit codes: the checker reads only the pipe, these are for a person
// looking at the process from outside.
constexpr UINT kAnswered = 0;
constexpr UINT kRefused = 1;
constexpr UINT kNotWritten = 2;
constexpr UINT kCrashed = 4;
constexpr UINT kOutlived = 5;

// How long past the checker's bound the probe ends itself. The checker ends
// it at its bound; this is for a checker that could not: one ended from
// outside where the system let it make no job (DxDiagProbe).
constexpr DWORD kOwnBoundMarginMs = 5000;

DWORD WINAPI EndAfterTheBound(void*)
{
    ::Sleep(kDxDiagAnswerBoundMs + kOwnBoundMarginMs);
    ::TerminateProcess(::GetCurrentProcess(), kOutlived);
    return 0;
}

// A crash anywhere in the probe ends it at once, quietly. The error mode
// alone keeps Windows' own crash dialog away, but not every system's crash
// handler reads it (Wine's starts its debugger and dialog regardless), and a
// handler that waits on a dialog would hold the probe until the bound.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*)
{
    ::TerminateProcess(::GetCurrentProcess(), kCrashed);
    return EXCEPTION_EXECUTE_HANDLER;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// What follows the program's name, without the blanks before it. The name
// ends at its closing quote when it starts with one, else at the first blank,
// as the system's own reading of a command line has it.
const wchar_t* Arguments(const wchar_t* commandLine)
{
    if (commandLine == nullptr)
        return L"";
    const wchar_t* p = commandLine;
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    } else {
        while (*p != L'\0' && !IsBlank(*p))
            ++p;
    }
    while (IsBlank(*p))
        ++p;
    return p;
}

// What follows the internal argument's name, or null when the first argument
// is not the internal one.
const wchar_t* AfterArgumentName(const wchar_t* commandLine)
{
    const wchar_t* arguments = Arguments(commandLine);
    const size_t length = std::wcslen(kDxDiagProbeArgument);
    if (std::wcsncmp(arguments, kDxDiagProbeArgument, length) != 0)
        return nullptr;
    const wchar_t* rest = arguments + length;
    if (*rest != L'\0' && *rest != L'=' && !IsBlank(*rest))
        return nullptr;
    return rest;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

bool IsDxDiagProbeStart(const wchar_t* commandLine)
{
    return AfterArgumentName(commandLine) != nullptr;
}

HANDLE DxDiagProbeAnswerPipe(const wchar_t* commandLine)
{
    const wchar_t* p = AfterArgumentName(commandLine);
    if (p == nullptr || *p != L'=')
        return nullptr;
    ++p;
    // A handle value in hexadecimal, as wide as a pointer at most, and
    // nothing after it.
    uintptr_t value = 0;
    int digits = 0;
    for (; *p != L'\0'; ++p, ++digits) {
        const int digit = HexDigit(*p);
        if (digit < 0 || digits == static_cast<int>(2 * sizeof value))
            return nullptr;
        value = value << 4 | static_cast<uintptr_t>(digit);
    }
    if (digits == 0 || value == 0)
        return nullptr;
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    // The write end of an anonymous pipe is its client end; a handle of any
    // other kind, or none at all, is not what the checker handed over.
    if (::GetFileType(handle) != FILE_TYPE_PIPE)
        return nullptr;
    DWORD flags = 0;
    if (!::GetNamedPipeInfo(handle, &flags, nullptr, nullptr, nullptr) || (flags & PIPE_SERVER_END) != 0)
        return nullptr;
    return handle;
}

bool WriteDxDiagProbeAnswer(HANDLE pipe, const DxDiagAnswer& answer)
{
    const DxDiagProbeMessage message = EncodeProbeAnswer(answer);
    DWORD written = 0;
    return ::WriteFile(pipe, &message, sizeof message, &written, nullptr) && written == sizeof message;
}

void RunDxDiagProbe(const wchar_t* commandLine, const DirectXVersionSources& sources)
{
    // As every start does, before anything else loads; the checker's own
    // start has done it already, a test program's has not.
    RestrictLibrarySearchToSystem();
    // No window of any kind: no box for a missing disk or file, and no crash
    // dialog when the provider's code crashes; the checker counts a probe
    // that ended without an answer as a failed provider.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::SetUnhandledExceptionFilter(&EndOnCrash);
    const HANDLE pipe = DxDiagProbeAnswerPipe(commandLine);
    if (pipe == nullptr)
        ::TerminateProcess(::GetCurrentProcess(), kRefused);

    // Started before the provider can take the loader lock, which a new
    // thread needs; from then on it only sleeps and ends the process.
    const HANDLE bound = ::CreateThread(nullptr, 0, &EndAfterTheBound, nullptr, 0, nullptr);
    if (bound != nullptr)
        ::CloseHandle(bound);

    DxDiagAnswer answer;
    {
        CDirectXVersionDetector detector(sources);
        answer.result = detector.QueryDxDiagVersion(&answer.major, &answer.minor, &answer.letter);
    }
    const bool written = WriteDxDiagProbeAnswer(pipe, answer);
    // Ended here rather than by a normal exit: the libraries the provider
    // loaded may crash or hang in their own code at the process's end, and
    // the answer is already out.
    ::TerminateProcess(::GetCurrentProcess(), written ? kAnswered : kNotWritten);
    for (;;)
        ::Sleep(INFINITE);
}
