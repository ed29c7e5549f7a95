#include "tests/version/TestLibraries.h"

#include <gtest/gtest.h>

#include <cstring>

std::wstring TestLibraryPath(const std::wstring& label)
{
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    folder.resize(folder.find_last_of(L'\\'));
    return folder + L"\\fileversion-" + label + L".dll";
}

void FakeSystemDirectory::Place(const std::wstring& name, const std::wstring& label)
{
    const std::wstring from = TestLibraryPath(label);
    ASSERT_TRUE(::CopyFileW(from.c_str(), m_dir.File(name).c_str(), TRUE))
        << "cannot copy " << std::string(from.begin(), from.end()) << ", error " << ::GetLastError();
}

void FakeSystemDirectory::Place(const std::vector<std::pair<std::wstring, std::wstring>>& libraries)
{
    for (const auto& [name, label] : libraries)
        Place(name, label);
}

std::string FakeSystemDirectory::Path() const
{
    char path[MAX_PATH] = {};
    ::WideCharToMultiByte(CP_ACP, 0, m_dir.Path().c_str(), -1, path, sizeof path, nullptr, nullptr);
    return path;
}

std::function<UINT(char* buffer, UINT size)> FakeSystemDirectory::Seam() const
{
    return [path = Path()](char* buffer, UINT size) -> UINT {
        if (path.size() >= size)
            return static_cast<UINT>(path.size() + 1);
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<UINT>(path.size());
    };
}

HRESULT NoProvider(IDxDiagProvider** provider)
{
    *provider = nullptr;
    return REGDB_E_CLASSNOTREG;
}
