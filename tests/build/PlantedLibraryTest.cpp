// A folder with planted d3d9.dll and comctl32.dll beside the program: the
// checker's way of loading takes the system's copies all the same, with the
// library-search flags and without them, and a manifest planted beside the
// program that claims those libraries as its own is not read.
//
// Run with WINEDLLOVERRIDES preferring files on disk for those libraries: by
// default Wine takes its built-in copies whatever the search, and the controls
// below could not fail. version.dll cannot be tried that way: Wine's own
// user32.dll imports it at process start, before any code of the program runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "framework/Handle.h"
#include "tests/support/ProgramPath.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tests/support/WinePath.h"

namespace {

const wchar_t* const kPlantedNames[] = {L"d3d9.dll", L"comctl32.dll", L"dxdiagn.dll"};

// Names the planted libraries as files of the program's own assembly, which
// sends the loader to the program's folder for them before any search.
const char kPlantedManifest[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Planted" version="1.0.0.0" processorArchitecture="amd64"/>
  <file name="comctl32.dll"/>
  <file name="d3d9.dll"/>
  <file name="dxdiagn.dll"/>
</assembly>
)";

std::wstring Sibling(const wchar_t* name)
{
    return ProgramFolder() + L"\\" + name;
}

// A program of the build, named by its build-machine path.
std::wstring BuiltProgram(const char* path)
{
    return WindowsPath(FromCodePage(path, CP_UTF8));
}

DWORD RunProgram(const std::wstring& exe, const std::wstring& args, const std::wstring& folder = L"")
{
    std::wstring command = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        ADD_FAILURE() << "cannot start " << Utf8(exe) << ": " << ::GetLastError();
        return 0xFFFFFFFF;
    }
    const CHandle process(pi.hProcess);
    const CHandle thread(pi.hThread);
    ::WaitForSingleObject(process.get(), 180000);
    DWORD code = 0xFFFFFFFF;
    ::GetExitCodeProcess(process.get(), &code);
    return code;
}

// A folder that holds a copy of `from` named `program`, planted copies of the libraries, and
// planted.dll under its own name too.
class PlantedFolder {
public:
    PlantedFolder(const std::wstring& from, const wchar_t* program) : m_program(m_dir.File(program))
    {
        EXPECT_TRUE(::CopyFileW(from.c_str(), m_program.c_str(), FALSE));
        for (const wchar_t* name : kPlantedNames)
            EXPECT_TRUE(::CopyFileW(Sibling(L"planted.dll").c_str(), m_dir.File(name).c_str(), FALSE));
        EXPECT_TRUE(::CopyFileW(Sibling(L"planted.dll").c_str(), m_dir.File(L"planted.dll").c_str(), FALSE));
    }

    void PlantManifest()
    {
        DWORD written = 0;
        {
            const CHandle file(::CreateFileW((m_program + L".manifest").c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(file);
            ::WriteFile(file.get(), kPlantedManifest, sizeof kPlantedManifest - 1, &written, nullptr);
        }
        ASSERT_EQ(written, sizeof kPlantedManifest - 1);
    }

    // Each planted copy whose code ran leaves a mark beside it.
    std::wstring PlantedCopiesRun() const
    {
        std::wstring run;
        for (const wchar_t* name : kPlantedNames) {
            if (FileExists(m_dir.File(std::wstring(name) + L".loaded")))
                run += std::wstring(name) + L" ";
        }
        return run;
    }

    const std::wstring& Program() const { return m_program; }
    const std::wstring& Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    std::wstring m_program;
};

TEST(PlantedLibraries, AreNeverLoaded)
{
    PlantedFolder folder(Sibling(L"load_probe.exe"), L"load_probe.exe");

    // The control: a plain search from that folder takes the planted copies.
    EXPECT_NE(RunProgram(folder.Program(), L"--plain"), 0u);
    EXPECT_EQ(RunProgram(folder.Program(), L""), 0u) << "bit 1: d3d9, 2: comctl32 was the planted copy";
}

// Windows 7 without the 2011 update has neither SetDefaultDllDirectories nor
// the search flags: the libraries then come by their full system path.
TEST(PlantedLibraries, AreNeverLoadedWithoutTheSearchFlags)
{
    PlantedFolder folder(Sibling(L"load_probe.exe"), L"load_probe.exe");
    EXPECT_EQ(RunProgram(folder.Program(), L"--fallback"), 0u)
        << "bit 1: d3d9, 2: comctl32 was the planted copy; 4: a library came from elsewhere than its full system "
           "path; 8: the search stayed restricted, so the fallback was never taken";
}

TEST(PlantedLibraries, PlantedManifestIsNotRead)
{
    // The control: a program without a manifest of its own reads the planted
    // one and takes the planted copies, its restricted search notwithstanding.
    {
        PlantedFolder probe(Sibling(L"load_probe.exe"), L"load_probe.exe");
        ASSERT_NO_FATAL_FAILURE(probe.PlantManifest());
        EXPECT_NE(RunProgram(probe.Program(), L""), 0u);
        EXPECT_NE(probe.PlantedCopiesRun(), L"");
    }

    PlantedFolder checker(BuiltProgram(TARNIX_CHECKER_EXE), L"TarnixChecker.exe");
    ASSERT_NO_FATAL_FAILURE(checker.PlantManifest());
    const std::wstring args = L"--checker \"" + checker.Program() + L"\" --workdir \"" + checker.Path() +
                              L"\" --answer no --log 0 --close exit --timeout 60000";
    EXPECT_EQ(RunProgram(BuiltProgram(TARNIX_DRIVE_EXE), args), 0u) << "the dialog did not open and close as it should";
    EXPECT_EQ(Utf8(checker.PlantedCopiesRun()), "") << "planted copies whose code ran";
}

} // namespace
