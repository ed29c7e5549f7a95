/*
 * Pairs named sets of findings with the resource id of the log expected for them. GoldenLog turns
 * such an id into the log's raw bytes, and GoogleTest shows a case by its name.
 */
#pragma once

// The findings of the golden logs, and the logs themselves from the test
// program's resources (GoldenLogs.rc).
#include <windows.h>

#include <ostream>
#include <string>

#include "tests/report/GoldenLogs.h"
#include "tests/support/Findings.h"

inline std::string GoldenLog(int id)
{
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    // An id missing from the program's resources gives an empty string, not an error.
    if (found == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
    // Resource data has no terminating null, so the length comes from SizeofResource.
    return std::string(bytes, ::SizeofResource(nullptr, found));
}

struct GoldenCase {
    const char* name;
    Findings findings;
    int golden;
};

// The same findings as golden/make_golden.py.
inline constexpr GoldenCase kGoldenCases[] = {
    {"FullCheckMixedResults",
     {IDYES, {2, 0}, {3, 0}, 9, "9.0c", {true, true, false}, {true, false, false}},
     IDR_LOG_FULL_MIXED},
    {"SimpleCheck", {IDNO, {3, 0}, {3, 0}, 9, "9.0c", {false, true, false}, {true, false, true}}, IDR_LOG_SIMPLE},
    {"VertexShader1",
     {IDYES, {1, 1}, {1, 4}, 8, "8.1b", {true, true, true}, {true, true, true}},
     IDR_LOG_VERTEX_SHADER_1},
    {"DirectX00", {0, {0, 0}, {0, 0}, 0, "0.0", {false, false, false}, {false, false, false}}, IDR_LOG_DIRECTX_0_0},
};

// GoogleTest finds this through the argument's namespace and uses it in place of a byte dump.
inline void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}
