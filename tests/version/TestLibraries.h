#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "checks/DirectXVersionDetector.h"
#include "tests/support/TempDir.h"

// The full path of a library built beside the tests, named by its version
// ("4.7.0.700") or its damage ("ShortFixedInfo").
std::wstring TestLibraryPath(const std::wstring& label);

// The system directory as the file route sees it: a temporary folder that
// holds only the libraries a test places in it.
class FakeSystemDirectory {
public:
    // Copies the test library `label` into the folder as `name`.
    void Place(const std::wstring& name, const std::wstring& label);
    void Place(const std::vector<std::pair<std::wstring, std::wstring>>& libraries);

    // The folder in the ANSI code page, as GetSystemDirectoryA gives it.
    std::string Path() const;
    // A systemDirectory seam answering with this folder.
    std::function<UINT(char* buffer, UINT size)> Seam() const;

private:
    TempDir m_dir;
};

// A createProvider seam that fails the way a missing provider does.
HRESULT NoProvider(IDxDiagProvider** provider);
