#pragma once

#include <windows.h>

// Makes every later library load of the process, the imports of the system
// libraries it loads included, search the system directory only. Called first
// thing at start-up. A Windows 7 without the 2011 library-search update has no
// such setting; there it takes at least the current directory out of the search.
void RestrictLibrarySearchToSystem();

// Loads as a Windows without the library-search flags does, so that tests can
// take that path on systems that have them. Call before anything is loaded.
void AssumeNoLibrarySearchFlags();

// A library loaded from the Windows system directory only, never from the
// program's folder or the current directory, so a planted copy is never
// picked up. Freed on scope exit.
class CSystemLibrary {
public:
    explicit CSystemLibrary(const wchar_t* name);
    ~CSystemLibrary();
    CSystemLibrary(const CSystemLibrary&) = delete;
    CSystemLibrary& operator=(const CSystemLibrary&) = delete;

    bool IsLoaded() const { return m_module != nullptr; }

    // The exported function `name`, or null when the library or the export is missing.
    template <class Fn> Fn Function(const char* name) const
    {
        if (m_module == nullptr)
            return nullptr;
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m_module, name)));
    }

private:
    HMODULE m_module;
};
