/*
 * Gives a test its side of the probe: event names, the mode passed through the environment, and a
 * check for probes still running. The mode must be set before the probe starts, since a child
 * receives its environment at creation.
 */
#include <windows.h>

#include <tlhelp32.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/support/ProgramPath.h"
#include "tests/version/TestProbe.h"

TestProbeNames NewTestProbeNames()
{
    // Process 1200 gets "TarnixTestProbe-1200-1", then "-2"; the atomic keeps names distinct
    // across threads.
    static std::atomic<int> counter{0};
    TestProbeNames names;
    names.prefix = L"TarnixTestProbe-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    return names;
}

std::wstring TestProbePath()
{
    return ProgramFolder() + L"\\" + kTestProbeExe;
}

void SetTestProbe(const std::wstring& mode, const TestProbeNames& names)
{
    ::SetEnvironmentVariableW(kTestProbeVariable, (mode + L" " + names.prefix).c_str());
}

std::string ProbesLeft(DWORD ms)
{
    std::vector<std::pair<CHandle, DWORD>> probes;
    const CHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return "no process snapshot";
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        // The parent's id alone could be a long-ended process's, now reused.
        if (entry.th32ParentProcessID != ::GetCurrentProcessId() || ::lstrcmpiW(entry.szExeFile, kTestProbeExe) != 0)
            continue;
        // The open handle lets the wait below follow this very process, even if it ends meanwhile.
        // One that cannot be opened is left out.
        CHandle probe(::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (probe)
            probes.emplace_back(std::move(probe), entry.th32ProcessID);
    }
    // One deadline serves all probes: with 20000 ms, a first wait of 5000 leaves 15000 for the
    // next. Past it, the rest are still polled with a zero wait.
    const ULONGLONG deadline = ::GetTickCount64() + ms;
    std::string left;
    for (const auto& [probe, id] : probes) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        if (::WaitForSingleObject(probe.get(), wait) != WAIT_OBJECT_0)
            left += (left.empty() ? "" : ", ") + std::string("process ") + std::to_string(id);
    }
    return left;
}
