// The file route against real libraries: resource-only DLLs built with the
// versions under test, placed under DirectX's library names in a folder that
// stands in for the system directory, read through the system's version.dll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "checks/DirectXVersionDetector.h"
#include "tests/support/Text.h"
#include "tests/version/TestLibraries.h"

namespace {

using Libraries = std::vector<std::pair<std::wstring, std::wstring>>;

// The detector gets the directory's seam, so the directory has to live until the detection is
// over; the callers keep it in a local variable.
CDirectXVersionDetector FileRouteOnly(const FakeSystemDirectory& directory)
{
    DirectXVersionSources sources;
    sources.createProvider = NoProvider;
    sources.systemDirectory = directory.Seam();
    return CDirectXVersionDetector(std::move(sources));
}

// One set of libraries, each a file name with the label of the test DLL to place under it, and the
// release expected from them. The packed form holds the major version from bit 16 up, the minor in
// the second byte and the letter in the lowest, with a as 1: 0x80102 is 8.1b.
struct FileCase {
    const char* name;
    Libraries libraries;
    DWORD packed;
    const char* text;
};

const FileCase kFileCases[] = {
    {"nothing readable", {}, 0, "0.0"},
    {"d3d9.dll alone", {{L"d3d9.dll", L"5.3.1.904"}}, 0x90000, "9.0"},
    {"d3d9.dll outranks every other row",
     {{L"ddraw.dll", L"5.1.2600.0"},
      {L"d3d8.dll", L"5.1.2600.881"},
      {L"mpg2splt.ax", L"6.3.1.885"},
      {L"dpnet.dll", L"5.2.3677.134"},
      {L"d3d9.dll", L"4.6.0.435"}},
     0x90000,
     "9.0"},
    {"7.0a", {{L"ddraw.dll", L"4.7.0.700"}, {L"dinput.dll", L"4.7.0.716"}}, 0x70001, "7.0a"},
    {"one build short of 6.1", {{L"ddraw.dll", L"4.6.0.435"}}, 0x60000, "6.0"},
    {"8.0 by the first part 4 numbering", {{L"ddraw.dll", L"4.8.0.400"}}, 0x80000, "8.0"},
    {"first part 5 below 5.1.2258.400 is not 8.0", {{L"ddraw.dll", L"5.1.2258.399"}}, 0x70000, "7.0"},
    {"first part 6 passes the plain rows only", {{L"ddraw.dll", L"6.1.7600.16385"}}, 0x70000, "7.0"},
    {"8.1", {{L"ddraw.dll", L"5.1.2600.0"}, {L"d3d8.dll", L"5.1.2600.881"}}, 0x80100, "8.1"},
    {"8.1b",
     {{L"ddraw.dll", L"5.1.2600.0"}, {L"d3d8.dll", L"5.1.2600.881"}, {L"mpg2splt.ax", L"6.3.1.885"}},
     0x80102,
     "8.1b"},
    {"8.2", {{L"ddraw.dll", L"5.1.2600.0"}, {L"dpnet.dll", L"5.2.3677.134"}}, 0x80200, "8.2"},
    // A damaged library fails its own rows and no others.
    {"d3d9.dll with a short fixed part",
     {{L"ddraw.dll", L"4.7.0.700"}, {L"dinput.dll", L"4.7.0.716"}, {L"d3d9.dll", L"ShortFixedInfo"}},
     0x70001,
     "7.0a"},
    {"d3d9.dll whose fixed part claims more than it holds",
     {{L"ddraw.dll", L"4.7.0.700"}, {L"dinput.dll", L"4.7.0.716"}, {L"d3d9.dll", L"OverlongFixedInfo"}},
     0x70001,
     "7.0a"},
    {"d3d8.dll without the signature",
     {{L"ddraw.dll", L"5.1.2600.0"}, {L"d3d8.dll", L"UnsignedFixedInfo"}},
     0x80000,
     "8.0"},
    {"d3d9.dll without a fixed part", {{L"ddraw.dll", L"4.6.0.435"}, {L"d3d9.dll", L"NoFixedInfo"}}, 0x60000, "6.0"},
    {"d3d9.dll without a version resource", {{L"d3d9.dll", L"NoVersion"}}, 0, "0.0"},
};

TEST(FileRoute, LibraryVersionsGiveTheRelease)
{
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no library of an earlier row can decide a later
        // one.
        FakeSystemDirectory directory;
        // A fatal failure inside Place returns from Place alone; the wrapper ends the test as
        // well, before a half-filled folder is judged.
        ASSERT_NO_FATAL_FAILURE(directory.Place(c.libraries));
        // A value that no row expects, so the rows expecting 0 pass only if the detector really
        // writes it.
        DWORD packed = 0xDEADBEEF;
        char text[256] = {};
        EXPECT_EQ(FileRouteOnly(directory).DetectDirectXVersion(&packed, text, sizeof text), S_OK);
        EXPECT_EQ(packed, c.packed);
        EXPECT_STREQ(text, c.text);
    }
}

// Wine answers a version query for a file named like one of its own
// libraries with its built-in library's version, wherever the file lies,
// unless the test's DLL overrides ask for the native one. So every library of
// the route must be among this test's overrides, and be read from the file.
TEST(FileRoute, ReadsEachOfItsLibrariesFromTheFile)
{
    const char* overrides = std::getenv("TARNIX_DLL_OVERRIDES");
    const std::string given = overrides != nullptr ? overrides : "";
    // The library names stand before the first equals sign, separated by commas. Without an equals
    // sign the whole text is taken, and an unset variable gives no names, so that every library is
    // reported as left out.
    const std::string names = given.substr(0, given.find('='));
    const auto listed = [&names](const std::string& name) {
        // Commas around both the list and the name make this a whole-name match: "d3d" is not
        // found in "ddraw,d3d9".
        return ("," + names + ",").find("," + name + ",") != std::string::npos;
    };
    const std::vector<const char*> files = CDirectXVersionDetector::LibraryFiles();
    // With an empty list the loop would check nothing and the test would still pass.
    ASSERT_FALSE(files.empty());
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // Wine's override names leave out ".dll" and keep any other extension.
        std::string name = file;
        const size_t dll = name.rfind(".dll");
        // Cut only at the very end of the name: "ddraw.dll" becomes "ddraw", while "mpg2splt.ax"
        // stays whole.
        if (dll != std::string::npos && dll == name.size() - 4)
            name.erase(dll);
        EXPECT_TRUE(listed(name)) << "the file route reads " << file << ", which dx_version_test's DLL_OVERRIDES ("
                                  << given << ") leave out: add " << name << " to them in tests/version/CMakeLists.txt";

        FakeSystemDirectory directory;
        // The same label goes under every file name, so the two halves expected below hold for
        // each of them.
        ASSERT_NO_FATAL_FAILURE(directory.Place(FromCodePage(file, CP_ACP), L"4.7.0.700"));
        const std::string path = directory.Path() + "\\" + file;
        DWORD version[2] = {};
        EXPECT_EQ(CDirectXVersionDetector::ReadFileVersion(path.c_str(), version), S_OK);
        // The high half comes second in the array and holds the first two parts of the version: 4
        // and 7 give 0x00040007.
        EXPECT_EQ(version[1], 0x00040007u) << "Wine read its own " << file << " instead of the file: add " << name
                                           << " to dx_version_test's DLL_OVERRIDES in tests/version/CMakeLists.txt";
        // The low half holds the last two parts: 0 and 700, which is 0x2BC.
        EXPECT_EQ(version[0], 0x000002BCu);
    }
}

TEST(FileRoute, EstimateOverwritesAllThreeOutputs)
{
    FakeSystemDirectory directory;
    ASSERT_NO_FATAL_FAILURE(directory.Place({{L"ddraw.dll", L"4.7.0.700"}, {L"dinput.dll", L"4.7.0.716"}}));
    // Starting values that differ from the expected 7, 0 and a, so an output left alone would
    // show.
    DWORD major = 1;
    DWORD minor = 1;
    char letter = 'z';
    EXPECT_EQ(FileRouteOnly(directory).EstimateVersionFromFiles(&major, &minor, &letter), S_OK);
    EXPECT_EQ(major, 7u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(letter, 'a');

    FakeSystemDirectory empty;
    // The variables still hold 7.0a from the first estimate, so the 7 and the letter have to be
    // overwritten although no library is found. No letter is reported as a blank, not as a null
    // character.
    EXPECT_EQ(FileRouteOnly(empty).EstimateVersionFromFiles(&major, &minor, &letter), S_OK);
    EXPECT_EQ(major, 0u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(letter, ' ');
    // Each output may be null, and the estimate still succeeds.
    EXPECT_EQ(FileRouteOnly(empty).EstimateVersionFromFiles(nullptr, nullptr, nullptr), S_OK);
}

// Without a system directory nothing is read at all, not even files that
// happen to sit at the root of the current drive.
TEST(FileRoute, NoSystemDirectoryGivesZero)
{
    struct Case {
        const char* name;
        UINT result;
    };
    // GetSystemDirectory returns 0 when it fails and the size it needs when the buffer is too
    // small. MAX_PATH + 40 is 300, more than the 260 characters offered, so it must not be taken
    // for the length of a path.
    for (const Case& c : {Case{"the call fails", 0}, Case{"the buffer is too small", MAX_PATH + 40}}) {
        SCOPED_TRACE(c.name);
        DirectXVersionSources sources;
        sources.createProvider = NoProvider;
        UINT sizeGiven = 0;
        // Writes nothing to the buffer, so the detector can tell only from the result that there
        // is no path in it.
        sources.systemDirectory = [&](char*, UINT size) {
            sizeGiven = size;
            return c.result;
        };
        DWORD major = 5;
        DWORD minor = 5;
        char letter = 'q';
        EXPECT_EQ(CDirectXVersionDetector(sources).EstimateVersionFromFiles(&major, &minor, &letter), S_OK);
        // Starts at 0, so this also proves that the seam was called.
        EXPECT_EQ(sizeGiven, UINT{MAX_PATH});
        EXPECT_EQ(major, 0u);
        EXPECT_EQ(minor, 0u);
        EXPECT_EQ(letter, ' ');
    }
}

TEST(ReadFileVersion, ReadsWholeSignedFixedPartsOnly)
{
    // The label names the test DLL to read, and low and high are the two halves of its version in
    // the order of the output array. For 5.1.2600.881 the high half is 0x0005 and 0x0001, the low
    // half 0x0A28 (2600) and 0x0371 (881).
    struct Case {
        const wchar_t* label;
        HRESULT result;
        DWORD low;
        DWORD high;
    };
    const Case cases[] = {
        {L"4.7.0.700", S_OK, 0x000002BC, 0x00040007},
        {L"5.1.2600.881", S_OK, 0x0A280371, 0x00050001},
        {L"6.1.7600.16385", S_OK, 0x1DB04001, 0x00060001},
        {L"ShortFixedInfo", E_FAIL, 0, 0},
        {L"ShortFixedInfoInLongBlock", E_FAIL, 0, 0},
        {L"OverlongFixedInfo", E_FAIL, 0, 0},
        {L"UnsignedFixedInfo", E_FAIL, 0, 0},
        {L"NoFixedInfo", E_FAIL, 0, 0},
        {L"NoVersion", E_FAIL, 0, 0},
        {nullptr, E_FAIL, 0, 0}, // no file at all
    };
    const FakeSystemDirectory empty;
    for (const Case& c : cases) {
        // The null label stands for a path in a folder where nothing was placed, so the file does
        // not exist.
        const std::string path =
            c.label != nullptr ? ToCodePage(TestLibraryPath(c.label), CP_ACP) : empty.Path() + "\\d3d9.dll";
        SCOPED_TRACE(path);
        DWORD version[2] = {};
        EXPECT_EQ(CDirectXVersionDetector::ReadFileVersion(path.c_str(), version), c.result);
        // After a failure the contents of the array are left unchecked; callers have to go by the
        // result.
        if (c.result == S_OK) {
            EXPECT_EQ(version[0], c.low);
            EXPECT_EQ(version[1], c.high);
        }
    }

    DWORD version[2] = {};
    // Null arguments have a code of their own, apart from the E_FAIL of an unreadable file.
    EXPECT_EQ(CDirectXVersionDetector::ReadFileVersion(nullptr, version), E_INVALIDARG);
    // This file reads well in the table above, so the null output alone can be the reason for the
    // refusal.
    const std::string path = ToCodePage(TestLibraryPath(L"4.7.0.700"), CP_ACP);
    EXPECT_EQ(CDirectXVersionDetector::ReadFileVersion(path.c_str(), nullptr), E_INVALIDARG);
}

TEST(CompareVersion64, HighHalvesDecideFirstAndAllHalvesAreUnsigned)
{
    struct Case {
        // The low half comes before the high one for each version, as in the array ReadFileVersion
        // fills.
        DWORD lowA, highA, lowB, highB;
        int result;
    };
    const Case cases[] = {
        {0x0000'0000, 0x0005'0001, 0xFFFF'FFFF, 0x0004'0008, 1},
        {0xFFFF'FFFF, 0x0004'0008, 0x0000'0000, 0x0005'0001, -1},
        {0x0A28'0371, 0x0005'0001, 0x0A28'0370, 0x0005'0001, 1},
        {0x0A28'0370, 0x0005'0001, 0x0A28'0371, 0x0005'0001, -1},
        {0x0A28'0371, 0x0005'0001, 0x0A28'0371, 0x0005'0001, 0},
        {0x8000'0000, 0x8000'0000, 0x7FFF'FFFF, 0x8000'0000, 1},
        {0x0000'0000, 0x8000'0000, 0x0000'0000, 0x7FFF'FFFF, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDirectXVersionDetector::CompareVersion64(c.lowA, c.highA, c.lowB, c.highB), c.result)
            << std::hex << c.highA << ":" << c.lowA << " against " << c.highB << ":" << c.lowB;
}

} // namespace
