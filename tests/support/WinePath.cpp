/*
 * Turns Unix paths into DOS paths with a function that Wine adds to kernel32.
 */
#include "tests/support/WinePath.h"

#include <windows.h>

#include <memory>

#include "tests/support/Text.h"

std::wstring WindowsPath(const std::wstring& path)
{
    if (path.empty() || path[0] != L'/')
        return path;
    using DosFileName = WCHAR*(CDECL*)(const char*);
    const auto toDos = reinterpret_cast<DosFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    // Windows itself does not export the function, so there the lookup gives null and the path
    // stays as it was.
    if (toDos == nullptr)
        return path;
    // Wine hands the name over on the process heap.
    struct HeapFreer {
        void operator()(WCHAR* p) const { ::HeapFree(::GetProcessHeap(), 0, p); }
    };
    const std::unique_ptr<WCHAR, HeapFreer> dos(toDos(Utf8(path).c_str()));
    // A path that Wine cannot map also comes back unchanged.
    if (dos == nullptr)
        return path;
    return dos.get();
}
