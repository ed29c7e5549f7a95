#pragma once

#include <windows.h>

#include <dxdiag.h>

#include <functional>

// Where the detector gets its answers. Empty members mean the system's own:
// the diagnostics provider created in-process with CoCreateInstance, and
// GetSystemDirectoryA. Tests hand in their own.
struct DirectXVersionSources {
    std::function<HRESULT(IDxDiagProvider** provider)> createProvider;
    std::function<UINT(char* buffer, UINT size)> systemDirectory;
};

// Finds the installed DirectX release: from the diagnostics provider, else
// estimated from the file versions of DirectX's system libraries.
class CDirectXVersionDetector {
public:
    explicit CDirectXVersionDetector(DirectXVersionSources sources = {}) : m_sources(std::move(sources)) {}

    // packed: major << 16 | minor << 8 | letter number (1-26 for a-z); text:
    // "%d.%d" or "%d.%d%c", cut to capacity - 1 bytes. Either may be null.
    // Always S_OK.
    HRESULT DetectDirectXVersion(DWORD* packed, char* text, int capacity);

    HRESULT QueryDxDiagVersion(DWORD* major, DWORD* minor, char* letter);
    HRESULT EstimateVersionFromFiles(DWORD* major, DWORD* minor, char* letter);
    HRESULT ReadFileVersion(const char* path, DWORD version[2]);
    static int CompareVersion64(DWORD lowA, DWORD highA, DWORD lowB, DWORD highB);

private:
    DirectXVersionSources m_sources;
};
