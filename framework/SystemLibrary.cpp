#include "framework/SystemLibrary.h"

#include <string>

namespace {

bool g_assumeNoSearchFlags = false;

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// Looked up rather than imported: an import of it would keep the program from
// starting at all on a Windows 7 without the library-search update.
SetDefaultDllDirectoriesFn FindSetDefaultDllDirectories()
{
    if (g_assumeNoSearchFlags)
        return nullptr;
    HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == nullptr)
        return nullptr;
    return reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(::GetProcAddress(kernel32, "SetDefaultDllDirectories")));
}

// The Windows system directory, or empty when it cannot be had.
std::wstring SystemDirectory()
{
    wchar_t directory[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(directory, length);
}

// The file in the system directory by its full path. The altered search
// order makes the library's own imports start from the system directory too,
// not from the program's folder.
HMODULE LoadFromSystemDirectory(const wchar_t* name)
{
    std::wstring path = SystemDirectory();
    if (path.empty())
        return nullptr;
    path += L'\\';
    path += name;
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    // The update brings the function and the flags together; a system that
    // has neither refuses the flag with ERROR_INVALID_PARAMETER.
    if (FindSetDefaultDllDirectories() != nullptr) {
        HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module != nullptr || ::GetLastError() != ERROR_INVALID_PARAMETER)
            return module;
    }
    return LoadFromSystemDirectory(name);
}

} // namespace

CSystemLibrary::CSystemLibrary(const wchar_t* name) : m_module(LoadSystemLibrary(name)) {}

CSystemLibrary::~CSystemLibrary()
{
    if (m_module != nullptr)
        ::FreeLibrary(m_module);
}

void RestrictLibrarySearchToSystem()
{
    if (const auto setDefault = FindSetDefaultDllDirectories()) {
        if (setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
            return;
    }
    // Any folder named here takes the current directory's place in the
    // search. Windows reads an empty name so too, but Wine then keeps the
    // current directory; the system directory, searched in any case, is read
    // alike by both.
    ::SetDllDirectoryW(SystemDirectory().c_str());
}

void AssumeNoLibrarySearchFlags()
{
    g_assumeNoSearchFlags = true;
}
