// Run from a folder that holds planted copies of d3d9.dll, comctl32.dll and
// wined3d.dll: loads the first two the way the checker does and reports, by
// exit code, whether any planted copy was taken, either as a library of its
// own or as an import of the system's d3d9.dll. With --plain it loads them by
// a plain search instead, which shows that the planted copies would be taken.
// With --fallback it loads them as on a Windows without the library-search
// flags, and also checks that each came from its full path in the system
// directory. With --plain-import it loads the system's d3d9.dll by its full
// path but with the usual search for its imports, which shows that the planted
// import would be taken. Every mode but --plain-import then loads by its bare
// name a library that, when the probe is started from another folder, lies
// in that current folder alone: taken, it shows the current folder searched.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "checks/Direct3D.h"
#include "framework/Handle.h"
#include "framework/SystemLibrary.h"
#include "framework/WinApp.h"
#include "tests/build/PlantedLibrary.h"

namespace {

// Exit code bits.
constexpr int kPlantedD3d9 = 1;
constexpr int kPlantedComctl32 = 2;
constexpr int kNotFromSystemDirectory = 4;
constexpr int kSearchStillRestricted = 8;
constexpr int kPlantedImport = 16;
constexpr int kFromCurrentFolder = 32;

// A library that the system's d3d9.dll imports, so that it is loaded with it
// by the loader's own search. The name is Wine's (Windows's d3d9.dll imports
// others); the planted copy's mark shows whether it was taken.
const wchar_t kD3d9Import[] = L"wined3d.dll";

bool IsPlanted(const wchar_t* name)
{
    // A loader may report a file's path beside the program while it runs its
    // own built-in copy (Wine does); what counts is whose code got loaded.
    HMODULE module = ::GetModuleHandleW(name);
    const bool planted = module != nullptr && ::GetProcAddress(module, "PlantedMarker") != nullptr;
    std::wprintf(L"%ls: %ls\n", name, module == nullptr ? L"not loaded" : planted ? L"planted copy" : L"system copy");
    return planted;
}

bool FromSystemDirectory(const wchar_t* name)
{
    wchar_t directory[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
    const std::wstring expected = std::wstring(directory, length) + L"\\" + name;
    wchar_t path[MAX_PATH] = {};
    HMODULE module = ::GetModuleHandleW(name);
    if (module != nullptr)
        ::GetModuleFileNameW(module, path, MAX_PATH);
    std::wprintf(L"%ls loaded from %ls\n", name, path);
    return module != nullptr && ::CompareStringOrdinal(path, -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"--plain-import") {
        wchar_t directory[MAX_PATH] = {};
        const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
        const CLibrary d3d9(::LoadLibraryW((std::wstring(directory, length) + L"\\d3d9.dll").c_str()));
        return d3d9 && IsPlanted(kD3d9Import) ? kPlantedImport : 0;
    }
    if (mode == L"--plain") {
        ::LoadLibraryW(L"d3d9.dll");
        ::LoadLibraryW(L"comctl32.dll");
    } else {
        if (mode == L"--fallback")
            AssumeNoLibrarySearchFlags();
        // What the checker's start-up does first.
        RestrictLibrarySearchToSystem();
        // The library's imports come with it. A planted copy of one cannot
        // serve the library's calls, so it is looked for before any call.
        const CSystemLibrary d3d9(L"d3d9.dll");
        if (IsPlanted(kD3d9Import))
            return kPlantedImport;
        // Only the library's load is in question: the object goes at once.
        CreateSystemDirect3D9(Direct3DSdkVersion).reset();
        AfxInitCommonControls();
    }
    int result = 0;
    // A library that no system folder has and that lies in the current folder
    // alone: a load by its bare name finds it there only while the current
    // folder is searched.
    const CLibrary startIn(::LoadLibraryW(kOnlyInCurrentFolder));
    if (startIn) {
        std::wprintf(L"%ls: taken from the current folder\n", kOnlyInCurrentFolder);
        result |= kFromCurrentFolder;
    }
    if (IsPlanted(L"d3d9.dll"))
        result |= kPlantedD3d9;
    if (IsPlanted(L"comctl32.dll"))
        result |= kPlantedComctl32;
    if (mode == L"--fallback") {
        const CSystemLibrary version(L"version.dll");
        for (const wchar_t* name : {L"d3d9.dll", L"comctl32.dll", L"version.dll"}) {
            if (!FromSystemDirectory(name))
                result |= kNotFromSystemDirectory;
        }
        // Without the flags the program's folder stays searched for other
        // libraries: a plain load of one that lies only there must succeed,
        // or this run never took the fallback.
        const CLibrary other(::LoadLibraryW(L"planted.dll"));
        if (!other)
            result |= kSearchStillRestricted;
    }
    return result;
}
