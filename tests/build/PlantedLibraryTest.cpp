// A folder with planted d3d9.dll and comctl32.dll beside the program, and
// wined3d.dll, which Wine's d3d9.dll imports: the checker's way of loading
// takes the system's copies all the same, the system library's import
// included, with the library-search flags and without them, and a manifest
// planted beside the program that claims those libraries as its own is not
// read. Libraries that system libraries load later by their bare names are
// not taken from beside the real checker either. Each program is started
// from its own folder, and again with another current folder that holds
// planted copies too: the current folder must stay out of the search on both
// paths.
//
// Run with WINEDLLOVERRIDES preferring files on disk for those libraries: by
// default Wine takes its built-in copies whatever the search, and the controls
// below could not fail. version.dll cannot be tried that way: Wine's own
// user32.dll imports it at process start, before any code of the program runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/Handle.h"
#include "tests/build/PlantedLibrary.h"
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

// A folder of planted copies of the libraries, each a copy of planted.dll.
class PlantedFolder {
public:
    explicit PlantedFolder(std::vector<const wchar_t*> names) : m_names(std::move(names))
    {
        for (const wchar_t* name : m_names)
            EXPECT_TRUE(::CopyFileW(Sibling(L"planted.dll").c_str(), m_dir.File(name).c_str(), FALSE));
    }

    // Each planted copy whose code ran leaves a mark beside it; the marks
    // found are taken away, so that the next run is seen on its own.
    std::string TakeCopiesRun()
    {
        std::wstring run;
        for (const wchar_t* name : m_names) {
            const std::wstring mark = m_dir.File(std::wstring(name) + L".loaded");
            if (FileExists(mark)) {
                run += std::wstring(name) + L" ";
                ::DeleteFileW(mark.c_str());
            }
        }
        return Utf8(run);
    }

    std::wstring File(const wchar_t* name) const { return m_dir.File(name); }
    const std::wstring& Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    std::vector<const wchar_t*> m_names;
};

// Where a program is started: from its own folder, as by a double-click
// there, or from another folder that holds planted copies as well, as by a
// shortcut whose "Start in" names the downloads folder, or from a command
// prompt there.
enum class StartIn { OwnFolder, OtherFolder };
constexpr StartIn kStartIns[] = {StartIn::OwnFolder, StartIn::OtherFolder};

const char* Describe(StartIn startIn)
{
    return startIn == StartIn::OwnFolder ? "started from its own folder"
                                         : "started from another folder of planted copies";
}

// A copy of `from` named `program` among planted copies of the libraries and
// planted.dll under its own name, started from that folder or from another
// that holds planted copies of the same libraries and of the one that lies in
// that current folder alone.
class PlantedStart {
public:
    PlantedStart(const std::wstring& from, const wchar_t* program, StartIn startIn,
                 const std::vector<const wchar_t*>& names = {std::begin(kPlantedNames), std::end(kPlantedNames)})
        : m_programFolder(names), m_program(m_programFolder.File(program))
    {
        EXPECT_TRUE(::CopyFileW(from.c_str(), m_program.c_str(), FALSE));
        EXPECT_TRUE(::CopyFileW(Sibling(L"planted.dll").c_str(), m_programFolder.File(L"planted.dll").c_str(), FALSE));
        if (startIn == StartIn::OtherFolder) {
            std::vector<const wchar_t*> others = names;
            others.push_back(kOnlyInCurrentFolder);
            m_otherFolder.emplace(std::move(others));
        }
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

    // The program itself, with `args`, in its current folder.
    DWORD Run(const std::wstring& args) const { return RunProgram(m_program, args, CurrentFolder()); }

    // Plays the program through a simple check, as a player who started it
    // there would.
    void PlaySimpleCheck() const
    {
        const std::wstring args = L"--checker \"" + m_program + L"\" --workdir \"" + CurrentFolder() +
                                  L"\" --answer no --log 0 --close exit --timeout 60000";
        EXPECT_EQ(RunProgram(BuiltProgram(TARNIX_DRIVE_EXE), args), 0u)
            << "the dialog did not open and close as it should";
    }

    // The planted copies whose code ran, beside the program and in the other
    // current folder, since the last look.
    std::string ProgramFolderCopiesRun() { return m_programFolder.TakeCopiesRun(); }
    std::string OtherFolderCopiesRun() { return m_otherFolder ? m_otherFolder->TakeCopiesRun() : ""; }

private:
    const std::wstring& CurrentFolder() const { return m_otherFolder ? m_otherFolder->Path() : m_programFolder.Path(); }

    PlantedFolder m_programFolder;
    std::wstring m_program;
    std::optional<PlantedFolder> m_otherFolder;
};

// The control for both paths: a plain search takes the planted copies beside
// the program and, from another current folder, the library that lies there
// alone, so that folder's copies are there to be taken.
void ExpectPlainSearchTakesPlantedCopies(PlantedStart& probe, StartIn startIn)
{
    const DWORD fromCurrentFolder = startIn == StartIn::OtherFolder ? 32 : 0;
    EXPECT_EQ(probe.Run(L"--plain"), 3u | fromCurrentFolder);
    EXPECT_EQ(probe.ProgramFolderCopiesRun(), "d3d9.dll comctl32.dll ");
    EXPECT_EQ(probe.OtherFolderCopiesRun(), Utf8(fromCurrentFolder ? std::wstring(kOnlyInCurrentFolder) + L" " : L""));
}

TEST(PlantedLibraries, AreNeverLoaded)
{
    for (const StartIn startIn : kStartIns) {
        SCOPED_TRACE(Describe(startIn));
        PlantedStart probe(Sibling(L"load_probe.exe"), L"load_probe.exe", startIn);
        ExpectPlainSearchTakesPlantedCopies(probe, startIn);
        EXPECT_EQ(probe.Run(L""), 0u)
            << "bit 1: d3d9, 2: comctl32 was the planted copy; 16: d3d9's import wined3d was the planted copy; 32: "
               "the library that lies only in the current folder was taken from there";
        EXPECT_EQ(probe.ProgramFolderCopiesRun(), "") << "planted copies beside the program whose code ran";
        EXPECT_EQ(probe.OtherFolderCopiesRun(), "") << "planted copies in the current folder whose code ran";
    }
}

// Windows 7 without the 2011 update has neither SetDefaultDllDirectories nor
// the search flags: the libraries then come by their full system path, and
// only the DLL directory keeps the current folder out of the search.
TEST(PlantedLibraries, AreNeverLoadedWithoutTheSearchFlags)
{
    for (const StartIn startIn : kStartIns) {
        SCOPED_TRACE(Describe(startIn));
        PlantedStart probe(Sibling(L"load_probe.exe"), L"load_probe.exe", startIn);
        ExpectPlainSearchTakesPlantedCopies(probe, startIn);
        // The control: the system library by its full path, its imports
        // searched as usual (the program's folder first), takes the planted
        // import.
        EXPECT_EQ(probe.Run(L"--plain-import"), 16u);
        EXPECT_EQ(probe.ProgramFolderCopiesRun(), "wined3d.dll ");
        EXPECT_EQ(probe.Run(L"--fallback"), 0u)
            << "bit 1: d3d9, 2: comctl32 was the planted copy; 4: a library came from elsewhere than its full system "
               "path; 8: the search stayed restricted, so the fallback was never taken; 16: d3d9's import wined3d was "
               "the planted copy; 32: the library that lies only in the current folder was taken from there";
        EXPECT_EQ(probe.ProgramFolderCopiesRun(), "") << "planted copies beside the program whose code ran";
        EXPECT_EQ(probe.OtherFolderCopiesRun(), "") << "planted copies in the current folder whose code ran";
    }
}

TEST(PlantedLibraries, PlantedManifestIsNotRead)
{
    // The control: a program without a manifest of its own reads the planted
    // one and takes the planted copies, its restricted search notwithstanding.
    {
        PlantedStart probe(Sibling(L"load_probe.exe"), L"load_probe.exe", StartIn::OwnFolder);
        ASSERT_NO_FATAL_FAILURE(probe.PlantManifest());
        EXPECT_NE(probe.Run(L""), 0u);
        EXPECT_NE(probe.ProgramFolderCopiesRun(), "");
    }

    for (const StartIn startIn : kStartIns) {
        SCOPED_TRACE(Describe(startIn));
        PlantedStart checker(BuiltProgram(TARNIX_CHECKER_EXE), L"TarnixChecker.exe", startIn);
        ASSERT_NO_FATAL_FAILURE(checker.PlantManifest());
        checker.PlaySimpleCheck();
        EXPECT_EQ(checker.ProgramFolderCopiesRun(), "") << "planted copies beside the program whose code ran";
        EXPECT_EQ(checker.OtherFolderCopiesRun(), "") << "planted copies in the current folder whose code ran";
    }
}

// The real checker, whose start-up restricts the search, against the same
// program started as on a Windows 7 without the library-search update, which
// keeps its folder searched: the control that shows the planted copies are
// there to be taken. Neither takes one from another current folder, which
// comes after the system directory in the usual search anyway; the probe's
// library that lies only there is what shows that folder kept out.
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
        for (const StartIn startIn : kStartIns) {
            SCOPED_TRACE(Utf8(c.name) + ", " + Describe(startIn));
            PlantedStart checker(BuiltProgram(c.program), c.name, startIn, kLazilyLoaded);
            checker.PlaySimpleCheck();
            EXPECT_EQ(checker.ProgramFolderCopiesRun(), c.plantedRun)
                << "planted copies beside the program whose code ran";
            EXPECT_EQ(checker.OtherFolderCopiesRun(), "") << "planted copies in the current folder whose code ran";
        }
    }
}

} // namespace
