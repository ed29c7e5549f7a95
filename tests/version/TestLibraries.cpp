/*
 * Finds the versioned libraries built beside the test program and copies them, under system file
 * names, into a temporary folder whose path a seam hands out. Failures go to GoogleTest, so
 * placing belongs inside a running test.
 */
#include "tests/version/TestLibraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BuiltTestLibraries.h"

#include "tests/support/ProgramPath.h"
#include "tests/support/Text.h"

std::wstring TestLibraryPath(const std::wstring& label)
{
    const std::vector<std::wstring> built = {TARNIX_BUILT_TEST_LIBRARIES};
    const std::wstring path = ProgramFolder() + L"\\fileversion-" + label + L".dll";
    if (std::find(built.begin(), built.end(), label) == built.end())
        ADD_FAILURE() << "this build makes no test library " << Utf8(label) << ", so " << Utf8(path)
                      << " is none of its making: add " << Utf8(label) << " to tests/version/CMakeLists.txt";
    return path;
}

void FakeSystemDirectory::Place(const std::wstring& name, const std::wstring& label)
{
    const std::wstring from = TestLibraryPath(label);
    // TRUE refuses to overwrite, so placing one name twice fails the test. The assertion leaves
    // only this function; the caller carries on.
    ASSERT_TRUE(::CopyFileW(from.c_str(), m_dir.File(name).c_str(), TRUE))
        << "cannot copy " << Utf8(from) << ", error " << ::GetLastError();
}

void FakeSystemDirectory::Place(const std::vector<std::pair<std::wstring, std::wstring>>& libraries)
{
    for (const auto& [name, label] : libraries)
        Place(name, label);
}

std::string FakeSystemDirectory::Path() const
{
    return ToCodePage(m_dir.Path(), CP_ACP);
}

std::function<UINT(char* buffer, UINT size)> FakeSystemDirectory::Seam() const
{
    return [path = Path()](char* buffer, UINT size) -> UINT {
        // Follows GetSystemDirectoryA: a 20-character path needs size 21. Size 20 returns 21 and
        // leaves the buffer untouched; size 21 copies the terminator too and returns 20.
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
