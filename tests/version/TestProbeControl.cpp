#include <windows.h>

#include <tlhelp32.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/support/ProgramPath.h"
#include "tests/version/TestProbe.h"

TestProbeNames NewTestProbeNames()
{
    static std::atomic<int> counter{0};
    TestProbeNames names;
    names.prefix = L"TarnixTestProbe-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    return names;
}

std::wstring TestProbePath()
{
    return ProgramFolder() + L"\\dx_test_probe.exe";
}

void SetTestProbe(const std::wstring& mode, const TestProbeNames& names)
{
    ::SetEnvironmentVariableW(kTestProbeVariable, (mode + L" " + names.prefix).c_str());
}

bool NoChildLeft(DWORD ms)
{
    std::vector<CHandle> children;
    const CHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID != ::GetCurrentProcessId())
            continue;
        CHandle child(::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (child)
            children.push_back(std::move(child));
    }
    const ULONGLONG deadline = ::GetTickCount64() + ms;
    for (const CHandle& child : children) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        if (::WaitForSingleObject(child.get(), left) != WAIT_OBJECT_0)
            return false;
    }
    return true;
}
