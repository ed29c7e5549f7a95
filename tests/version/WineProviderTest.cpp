// The detector as the product makes it, no seams, against Wine's own
// diagnostics provider.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "checks/DirectXVersionDetector.h"

namespace {

TEST(DirectXVersionOnWine, DefaultDetectorTakesTheProvidersAnswer)
{
    // Default construction replaces no source, so the query reaches Wine's real provider.
    CDirectXVersionDetector detector;
    DWORD major = 0;
    DWORD minor = 0;
    char letter = 0;
    const auto start = std::chrono::steady_clock::now();
    const HRESULT result = detector.QueryDxDiagVersion(&major, &minor, &letter);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Printed before the assertion, so a failed query still leaves its result code and duration in
    // the output.
    std::cout << "provider: hr=0x" << std::hex << result << std::dec << " major=" << major << " minor=" << minor
              << " letter='" << letter << "' in " << elapsed.count() << " ms\n";
    ASSERT_EQ(result, S_OK);

    // Wine 8.0's provider says 9, 0, "c".
    EXPECT_EQ(major, 9u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(letter, 'c');

    DWORD packed = 0;
    char text[256] = {};
    // Timed apart from the first query, whose figure includes the cost of loading the provider.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(detector.DetectDirectXVersion(&packed, text, sizeof text), S_OK);
    std::cout << "whole detection, provider already loaded once: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - again).count()
              << " ms\n";
    // 9, 0 and 'c' pack to 0x90003, c being the third letter. The library versions alone would
    // give 0x90000, so the 3 shows that the whole detection used the provider's answer.
    EXPECT_EQ(packed, 0x90003u);
    EXPECT_STREQ(text, "9.0c");
}

} // namespace
