/*
 * Asks Windows for the running executable's path and cuts it at the last separator and the last
 * dot.
 */
#include "tests/support/ProgramPath.h"

#include <windows.h>

std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut off, and gives an empty string.
    return std::wstring(path, n < MAX_PATH ? n : 0);
}

std::wstring ProgramFolder()
{
    const std::wstring path = ProgramPath();
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring ProgramName()
{
    std::wstring name = ProgramPath();
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return name.substr(0, name.find_last_of(L'.'));
}
