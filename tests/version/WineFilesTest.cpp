// The detector as the product makes it, run with Wine's diagnostics provider
// disabled (WINEDLLOVERRIDES=dxdiagn=d): the file route reads Wine's own
// system libraries.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "checks/DirectXVersionDetector.h"

namespace {

TEST(DirectXVersionOnWine, WithoutTheProviderSystemLibrariesGiveNine)
{
    CDirectXVersionDetector detector;
    // Stops here if the provider answers, because the result at the end would then not show that
    // the files were read.
    ASSERT_EQ(detector.QueryDxDiagVersion(nullptr, nullptr, nullptr), E_FAIL)
        << "the provider is still there: is WINEDLLOVERRIDES=dxdiagn=d set?";

    char system[MAX_PATH] = {};
    ASSERT_NE(::GetSystemDirectoryA(system, MAX_PATH), 0u);
    for (const char* file : CDirectXVersionDetector::LibraryFiles()) {
        const std::string path = std::string(system) + "\\" + file;
        DWORD version[2] = {};
        const HRESULT result = CDirectXVersionDetector::ReadFileVersion(path.c_str(), version);
        std::cout << file << ": ";
        if (FAILED(result))
            std::cout << "unreadable (0x" << std::hex << result << std::dec << ")\n";
        else
            std::cout << HIWORD(version[1]) << "." << LOWORD(version[1]) << "." << HIWORD(version[0]) << "."
                      << LOWORD(version[0]) << "\n";
        // The other libraries are only printed, to help explain a failure; this one must be
        // readable.
        if (std::string(file) == "d3d9.dll") {
            EXPECT_EQ(result, S_OK) << "Wine's d3d9.dll carries a version resource";
        }
    }

    DWORD packed = 0;
    char text[256] = {};
    EXPECT_EQ(detector.DetectDirectXVersion(&packed, text, sizeof text), S_OK);
    // 9 sits in the high word with zero below it, agreeing with the text "9.0", which has no
    // letter.
    EXPECT_EQ(packed, 0x90000u);
    EXPECT_STREQ(text, "9.0");
}

} // namespace
