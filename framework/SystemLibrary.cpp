#include "framework/SystemLibrary.h"

CSystemLibrary::CSystemLibrary(const wchar_t* name)
    : m_module(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
{
}

CSystemLibrary::~CSystemLibrary()
{
    if (m_module != nullptr)
        ::FreeLibrary(m_module);
}

void RestrictLibrarySearchToSystem()
{
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
