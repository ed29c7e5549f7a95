// Run from a folder that holds planted copies of d3d9.dll and comctl32.dll:
// loads each the way the checker does and reports, by exit code,
// whether any planted copy was taken. With --plain it loads them by a plain
// search instead, which shows that the planted copies would be taken.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "checks/Direct3D.h"
#include "framework/SystemLibrary.h"
#include "framework/WinApp.h"

namespace {
bool IsPlanted(const wchar_t* name)
{
    // A loader may report a file's path beside the program while it runs its
    // own built-in copy (Wine does); what counts is whose code got loaded.
    HMODULE module = ::GetModuleHandleW(name);
    const bool planted = module != nullptr && ::GetProcAddress(module, "PlantedMarker") != nullptr;
    std::wprintf(L"%ls: %ls\n", name, module == nullptr ? L"not loaded" : planted ? L"planted copy" : L"system copy");
    return planted;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wcscmp(argv[1], L"--plain") == 0) {
        ::LoadLibraryW(L"d3d9.dll");
        ::LoadLibraryW(L"comctl32.dll");
    } else {
        // What the checker's start-up does first.
        RestrictLibrarySearchToSystem();
        // Only the library's load is in question: the object goes at once.
        CreateSystemDirect3D9(Direct3DSdkVersion).reset();
        AfxInitCommonControls();
    }
    int planted = 0;
    if (IsPlanted(L"d3d9.dll"))
        planted |= 1;
    if (IsPlanted(L"comctl32.dll"))
        planted |= 2;
    return planted;
}
