#pragma once

#include <windows.h>

#include <dxdiag.h>

#include <functional>
#include <vector>

// Where the detector gets its answers. Empty members mean the system's own:
// the diagnostics provider created in-process with CoCreateInstance, and
// GetSystemDirectoryA. Tests hand in their own.
struct DirectXVersionSources {
    // Called inside the detector's COM apartment; hands over one reference.
    std::function<HRESULT(IDxDiagProvider** provider)> createProvider;
    // Same contract as GetSystemDirectoryA: the length written, 0 on failure.
    std::function<UINT(char* buffer, UINT size)> systemDirectory;
};

// What the diagnostics provider answered, as plain values: the result of
// CDirectXVersionDetector::QueryDxDiagVersion and what it wrote. The default
// is a route that failed before it read anything.
struct DxDiagAnswer {
    HRESULT result = E_FAIL;
    DWORD major = 0;
    DWORD minor = 0;
    char letter = ' ';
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
    // The same, with the provider already asked elsewhere: `asked` stands in
    // for QueryDxDiagVersion, and the file route decides when it failed.
    HRESULT DetectDirectXVersion(const DxDiagAnswer& asked, DWORD* packed, char* text, int capacity);

    // The provider's answer; E_FAIL unless all three properties were read
    // (an empty letter string counts as unread). A blank letter means none.
    HRESULT QueryDxDiagVersion(DWORD* major, DWORD* minor, char* letter);
    // The estimate from the libraries' file versions; 0.0 when none is
    // readable. Always S_OK.
    HRESULT EstimateVersionFromFiles(DWORD* major, DWORD* minor, char* letter);
    // The system libraries whose versions the estimate reads, each once, in
    // the order it first reads them.
    static std::vector<const char*> LibraryFiles();
    // version[0] = dwFileVersionLS, version[1] = dwFileVersionMS.
    static HRESULT ReadFileVersion(const char* path, DWORD version[2]);
    // 1, -1 or 0 as A is above, below or equal to B; high halves decide first.
    static int CompareVersion64(DWORD lowA, DWORD highA, DWORD lowB, DWORD highB);

private:
    DirectXVersionSources m_sources;
};
