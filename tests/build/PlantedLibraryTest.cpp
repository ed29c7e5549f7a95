// A folder with planted d3d9.dll and comctl32.dll beside the program, and
// wined3d.dll, which Wine's d3d9.dll imports: the checker's way of loading
// takes the system's copies all the same, the system library's import
// included, with the library-search flags and without them, and a manifest
// planted beside the program that claims those libraries as its own is not
// read. Libraries that system libraries load later by their bare names are
// not taken from beside the real checker either.
//
// Run with WINEDLLOVERRIDES preferring files on disk for those libraries: by
// default Wine takes its built-in copies whatever the search, and the controls
// below could not fail. version.dll cannot be tried that way: Wine's own
// user32.dll imports it at process start, before any code of the program runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/Handle.h"
#include "tests/support/ProgramPath.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tests/support/WinePath.h"

namespace {

const wchar_t* const kPlantedNames[] = {L"d3d9.dll", L"comctl32.dll", L"dxdiagn.dll", L"wined3d.dll"};

// Libraries that system libraries load by their bare names while the checker
// runs, long after its start and out of its sight: while the diagnostics
// provider surveys the machine, winmm opens the MIDI mapper and msvfw32 the
// video codecs that the registry names. Only the process-wide restriction made
// at start-up keeps the program's folder out of those searches. The names are
// Wine's (Windows's provider loads others); the control below fails if Wine
// stops loading them. Wine's delay-load helper (msimg32.dll for uxtheme)
// ignores the restriction altogether, so it cannot serve here.
const std::vector<const wchar_t*> kLazilyLoaded = {L"midimap.dll", L"msrle32.dll"};

// Names the planted libraries as files of the program's own assembly, which
// sends the loader to the program's folder for them before any search. Its
// architecture is the program's, as the loader wants it.
#ifdef _WIN64
#define TARNIX_PLANTED_ARCH "amd64"
#else
#define TARNIX_PLANTED_ARCH "x86"
#endif
const char kPlantedManifest[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Planted" version="1.0.0.0" processorArchitecture=")" TARNIX_PLANTED_ARCH R"("/>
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
    PlantedFolder(const std::wstring& from, const wchar_t* program,
                  std::vector<const wchar_t*> names = {std::begin(kPlantedNames), std::end(kPlantedNames)})
        : m_program(m_dir.File(program)), m_names(std::move(names))
    {
        EXPECT_TRUE(::CopyFileW(from.c_str(), m_program.c_str(), FALSE));
        for (const wchar_t* name : m_names)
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
        for (const wchar_t* name : m_names) {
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
    std::vector<const wchar_t*> m_names;
};

// Plays the program in `folder` through a simple check, from its own folder,
// as a player who double-clicked it there would.
void PlaySimpleCheck(const PlantedFolder& folder)
{
    const std::wstring args = L"--checker \"" + folder.Program() + L"\" --workdir \"" + folder.Path() +
                              L"\" --answer no --log 0 --close exit --timeout 60000";
    EXPECT_EQ(RunProgram(BuiltProgram(TARNIX_DRIVE_EXE), args), 0u) << "the dialog did not open and close as it should";
}

TEST(PlantedLibraries, AreNeverLoaded)
{
    PlantedFolder folder(Sibling(L"load_probe.exe"), L"load_probe.exe");

    // The control: a plain search from that folder takes the planted copies.
    EXPECT_NE(RunProgram(folder.Program(), L"--plain"), 0u);
    EXPECT_EQ(RunProgram(folder.Program(), L""), 0u)
        << "bit 1: d3d9, 2: comctl32 was the planted copy; 16: d3d9's import wined3d was the planted copy";
}

// Windows 7 without the 2011 update has neither SetDefaultDllDirectories nor
// the search flags: the libraries then come by their full system path.
TEST(PlantedLibraries, AreNeverLoadedWithoutTheSearchFlags)
{
    PlantedFolder folder(Sibling(L"load_probe.exe"), L"load_probe.exe");
    // The control: the system library by its full path, its imports searched
    // as usual (the program's folder first), takes the planted import.
    EXPECT_EQ(RunProgram(folder.Program(), L"--plain-import"), 16u);
    EXPECT_EQ(RunProgram(folder.Program(), L"--fallback"), 0u)
        << "bit 1: d3d9, 2: comctl32 was the planted copy; 4: a library came from elsewhere than its full system "
           "path; 8: the search stayed restricted, so the fallback was never taken; 16: d3d9's import wined3d was "
           "the planted copy";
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
    PlaySimpleCheck(checker);
    EXPECT_EQ(Utf8(checker.PlantedCopiesRun()), "") << "planted copies whose code ran";
}

// The real checker, whose start-up restricts the search, against the same
// program started as on a Windows 7 without the library-search update, which
// keeps its folder searched: the control that shows the planted copies are
// there to be taken.
TEST(PlantedLibraries, LazyLoadsInsideSystemLibrariesSkipTheProgramsFolder)
{
    struct Case {
        const char* program;
        const wchar_t* name;
        const char* plantedRun;
    };
    const Case cases[] = {
        {TARNIX_CHECKER_EXE, L"TarnixChecker.exe", ""},
        {TARNIX_UNRESTRICTED_CHECKER_EXE, L"checker_without_search_flags.exe", "midimap.dll msrle32.dll "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        PlantedFolder folder(BuiltProgram(c.program), c.name, kLazilyLoaded);
        PlaySimpleCheck(folder);
        EXPECT_EQ(Utf8(folder.PlantedCopiesRun()), c.plantedRun) << "planted copies whose code ran";
    }
}

} // namespace
