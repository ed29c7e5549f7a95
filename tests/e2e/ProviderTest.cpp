// The real exe with diagnostics providers of the tests' own, each registered
// in turn under the system provider's class id in this program's own prefix
// (make-provider-prefix.sh; Wine's crash dialog is on there): one that
// answers after a delay, one whose Initialize crashes, one that hangs inside
// a library's start-up code, one that never answers. The provider's answer
// in the findings, or 9.0 from the files once the probe is given up, within
// the real bound and a little more; no crash dialog; the dialog ends at once
// and leaves no process of the checker behind, also when the checker itself
// is ended from outside while its probe still runs.
#include <windows.h>

#include <tlhelp32.h>

#include <dxdiag.h>

#include <string>
#include <vector>

#include "checks/DxDiagProbe.h"
#include "framework/Handle.h"
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Expectations.h"
#include "tests/support/ProgramPath.h"
#include "tests/support/WindowHelpers.h"

namespace {

// What the session must show and write: Wine's simple check with the
// DirectX version the provider's (the tests' says 9.0b, Wine's 9.0c), or
// the files' when the provider failed (d3d9.dll 5.3.1.904 says 9.0).
struct Expected {
    std::vector<ListRow> rows;
    std::wstring verdict;
    std::string log;
};

Expected FromTheFiles()
{
    const GoldenCase& files = GoldenCaseNamed("DirectX90FromFiles");
    return {ExpectedRows(files), GoldenVerdict(files), ExpectedLog(files)};
}

// Wine's simple check, 9.0c, with "9.0b" in its one DirectX row and line.
Expected ProvidersAnswer()
{
    const GoldenCase& wine = GoldenCaseNamed("SimpleCheck");
    Expected expected{ExpectedRows(wine), GoldenVerdict(wine), ExpectedLog(wine)};
    for (ListRow& row : expected.rows) {
        if (row.value == L"9.0c")
            row.value = L"9.0b";
    }
    const size_t at = expected.log.find("9.0c");
    if (at != std::string::npos && expected.log.find("9.0c", at + 1) == std::string::npos)
        expected.log.replace(at, 4, "9.0b");
    return expected;
}

// Room for a busy machine to end the probe and paint the dialog after the
// bound, or after the provider's answer.
constexpr double kLittleMoreMs = 10000;
// A crashed probe is given up on as soon as it has ended.
constexpr double kCrashNoticedMs = 10000;
// For the checker's processes to end once they are ended.
constexpr DWORD kEndTimeoutMs = 20000;

// Registers the provider library `name` (built beside this program) as the
// system's diagnostics provider, in this process's view of the registry,
// which is the checker's: both are of one architecture.
void RegisterProvider(const std::wstring& name)
{
    wchar_t clsid[64] = {};
    ASSERT_GT(::StringFromGUID2(CLSID_DxDiagProvider, clsid, 64), 0);
    const std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + clsid + L"\\InprocServer32";
    HKEY opened = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                                nullptr),
              ERROR_SUCCESS);
    const CUniqueHandle<HKEY, &::RegCloseKey> held(opened);
    const std::wstring path = ProgramFolder() + L"\\" + name + L".dll";
    const std::wstring model = L"Apartment";
    ASSERT_EQ(::RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                               static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(opened, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model.c_str()),
                               static_cast<DWORD>((model.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// The processes of this prefix whose program file is named `exe`.
std::vector<DWORD> ProcessesNamed(const wchar_t* exe, DWORD parent = 0)
{
    std::vector<DWORD> found;
    const CHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (::lstrcmpiW(entry.szExeFile, exe) == 0 && (parent == 0 || entry.th32ParentProcessID == parent))
            found.push_back(entry.th32ProcessID);
    }
    return found;
}

// Whether every process named `exe` has ended within `ms`.
bool NoneLeft(const wchar_t* exe, DWORD ms)
{
    for (const DWORD id : ProcessesNamed(exe)) {
        const CHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
        if (process && ::WaitForSingleObject(process.get(), ms) != WAIT_OBJECT_0)
            return false;
    }
    return true;
}

// Starts the checker's exe with `arguments` (none when empty), as a player or
// a launcher would start it; the caller owns the two handles in `started`.
bool StartChecker(const std::wstring& arguments, PROCESS_INFORMATION& started)
{
    const std::wstring exe = WindowsPath(CheckerSession(IDNO).checker);
    std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return ::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started) != FALSE;
}

struct Case {
    const char* name;
    const wchar_t* provider;
    bool answers; // the provider's answer in the findings, else the files'
    // When the findings may come at the latest, after the question was
    // answered: the probe started just before it.
    double latestMs;
    CloseBy closeBy;
};

const Case kCases[] = {
    {"AnswersLate", L"provider-late", true, 3000 + kLittleMoreMs, CloseBy::ExitButton},
    {"CrashesInInitialize", L"provider-crash", false, kCrashNoticedMs, CloseBy::Escape},
    {"HangsInDllMain", L"provider-hang-dllmain", false, kDxDiagAnswerBoundMs + kLittleMoreMs,
     CloseBy::CloseBox},
    {"NeverAnswers", L"provider-never", false, kDxDiagAnswerBoundMs + kLittleMoreMs, CloseBy::ExitButton},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class Provider : public ::testing::TestWithParam<Case> {};

TEST_P(Provider, GivesItsFindingsWithinTheBoundAndLeavesNoProcess)
{
    const Case& c = GetParam();
    RegisterProvider(c.provider);
    DriveOptions options = CheckerSession(IDNO);
    options.closeBy = c.closeBy;
    const DriveReport r = DriveChecker(options);

    ExpectCleanEnd(r);
    const Expected expected = c.answers ? ProvidersAnswer() : FromTheFiles();
    EXPECT_EQ(r.rows, expected.rows);
    EXPECT_EQ(r.verdict, expected.verdict);
    EXPECT_EQ(r.logBytes, expected.log);
    ASSERT_EQ(r.startupBoxes.size(), 1u) << "a box besides the question";
    EXPECT_LT(r.dialogMs - r.answeredMs, c.latestMs);
    if (!c.answers && c.latestMs > kDxDiagAnswerBoundMs) {
        EXPECT_GE(r.dialogMs, kDxDiagAnswerBoundMs) << "given up before the bound";
    }
    // The driver reads the dialog and presses the log button once; the end
    // itself waits for nothing.
    EXPECT_LT(r.exitMs - r.dialogMs, kLittleMoreMs);
    EXPECT_TRUE(NoneLeft(L"TarnixChecker.exe", kEndTimeoutMs)) << "a process of the checker was left";
    EXPECT_TRUE(ProcessesNamed(L"winedbg.exe").empty()) << "the crash reached Wine's crash handler";
}

INSTANTIATE_TEST_SUITE_P(Providers, Provider, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ProviderBesideAnEndedChecker, EndsWithIt)
{
    RegisterProvider(L"provider-never");
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(StartChecker(L"", started));
    const CHandle checker(started.hProcess);
    const CHandle thread(started.hThread);

    // The probe is at work while the question is up.
    CHandle probe;
    for (int i = 0; i < 200 && !probe; ++i) {
        const std::vector<DWORD> probes = ProcessesNamed(L"TarnixChecker.exe", started.dwProcessId);
        if (!probes.empty())
            probe.reset(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, probes.front()));
        else
            ::Sleep(100);
    }
    ASSERT_TRUE(probe) << "no probe was started";
    // Ended from outside, as a task manager ends it: no code of its own runs.
    ASSERT_TRUE(::TerminateProcess(checker.get(), 1));
    const DWORD ended = ::WaitForSingleObject(probe.get(), kEndTimeoutMs);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "the probe outlived the checker";
    if (ended != WAIT_OBJECT_0)
        ::TerminateProcess(probe.get(), 1);
    EXPECT_TRUE(NoneLeft(L"TarnixChecker.exe", kEndTimeoutMs));
}

// The exe started with the internal argument and anything wrong with it ends
// at once, quietly (no window, exit code 1), having asked nothing: there is
// no provider that could hold it here, the never-answering one is registered.
TEST(ProbeArgument, WithAnythingWrongEndsTheExeAtOnce)
{
    RegisterProvider(L"provider-never");
    for (const wchar_t* argument : {L"--dxdiag-probe", L"--dxdiag-probe=", L"--dxdiag-probe=zz", L"--dxdiag-probe=4"}) {
        PROCESS_INFORMATION started{};
        ASSERT_TRUE(StartChecker(argument, started));
        const CHandle process(started.hProcess);
        const CHandle thread(started.hThread);
        const bool ended = ::WaitForSingleObject(process.get(), kEndTimeoutMs) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << Utf8(argument);
        if (!ended) {
            ::TerminateProcess(process.get(), 1);
            continue;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(process.get(), &code);
        EXPECT_EQ(code, 1u) << Utf8(argument);
    }
}

} // namespace
