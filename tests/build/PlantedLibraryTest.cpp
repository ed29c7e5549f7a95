// A folder with planted d3d9.dll and comctl32.dll beside the program: the
// checker's way of loading takes the system's copies all the same.
//
// Run with WINEDLLOVERRIDES preferring files on disk for those two: by default
// Wine takes its built-in copies whatever the search, and the control below
// could not fail. version.dll cannot be tried that way: Wine's own user32.dll
// imports it at process start, before any code of the program runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

std::wstring Sibling(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

DWORD RunProbe(const std::wstring& exe, const wchar_t* args)
{
    std::wstring command = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "cannot start the probe: " << ::GetLastError();
        return 0xFFFFFFFF;
    }
    ::WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0xFFFFFFFF;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return code;
}

TEST(PlantedLibraries, AreNeverLoaded)
{
    TempDir dir;
    const std::wstring probe = dir.File(L"load_probe.exe");
    ASSERT_TRUE(::CopyFileW(Sibling(L"load_probe.exe").c_str(), probe.c_str(), FALSE));
    for (const wchar_t* name : {L"d3d9.dll", L"comctl32.dll"})
        ASSERT_TRUE(::CopyFileW(Sibling(L"planted.dll").c_str(), dir.File(name).c_str(), FALSE));

    // The control: a plain search from that folder takes the planted copies.
    EXPECT_NE(RunProbe(probe, L"--plain"), 0u);
    EXPECT_EQ(RunProbe(probe, L""), 0u) << "bit 1: d3d9, 2: comctl32 was the planted copy";
}

} // namespace
