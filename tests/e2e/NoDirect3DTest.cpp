// Run with d3d9.dll disabled (WINEDLLOVERRIDES): Direct3D cannot be created.
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Expectations.h"
#include "tests/support/TempDir.h"

namespace {

// The survey never ran: shaders 0.0, so the shader rows and all six game-mode
// rows are marked. Wine's diagnostics provider needs d3d9.dll too and fails,
// so the version comes from the library files: 9.0, no letter.
const GoldenCase& kNoDirect3D = GoldenCaseNamed("NoDirect3D");

TEST(NoDirect3D, SaysSoThenShowsTheProblemsInRed)
{
    const DriveReport r = DriveChecker(CheckerSession(IDNO));

    // The message has no caption of its own: the program's file name stands in.
    // Without Direct3D there is no full check to offer, so no question follows.
    ASSERT_EQ(r.startupBoxes.size(), 1u);
    EXPECT_EQ(r.startupBoxes[0].text, kNoDirectX);
    EXPECT_EQ(r.startupBoxes[0].caption, L"TarnixChecker");
    EXPECT_EQ(r.startupBoxes[0].buttons, std::vector<int>{IDOK});

    EXPECT_EQ(r.title, kTitle);
    EXPECT_EQ(r.rows, ExpectedRows(kNoDirect3D));
    EXPECT_EQ(r.verdict, GoldenVerdict(kNoDirect3D));
    EXPECT_EQ(r.logBytes, ExpectedLog(kNoDirect3D));
    ExpectCleanEnd(r);
}

// A message without a caption of its own carries the program file's name
// without its extension: only the last dot starts it. Download managers and
// players name copies with dots and spaces of their own.
struct RenamedCopy {
    const char* test;
    const wchar_t* file;
    const wchar_t* caption;
};

const RenamedCopy kRenamedCopies[] = {
    {"Spaces", L"Renamed Checker.exe", L"Renamed Checker"},
    {"VersionWithDots", L"TarnixChecker v1.2.exe", L"TarnixChecker v1.2"},
    {"ReleaseName", L"TarnixChecker-1.0.0.exe", L"TarnixChecker-1.0.0"},
};

void PrintTo(const RenamedCopy& copy, std::ostream* os)
{
    *os << Utf8(copy.file);
}

class NoDirect3DRenamed : public ::testing::TestWithParam<RenamedCopy> {};

TEST_P(NoDirect3DRenamed, NamesTheMessageAfterTheProgramFile)
{
    const RenamedCopy& copy = GetParam();
    TempDir folder;
    DriveOptions options = CheckerSession(IDNO);
    const std::wstring renamed = folder.File(copy.file);
    ASSERT_TRUE(::CopyFileW(WindowsPath(options.checker).c_str(), renamed.c_str(), FALSE));
    options.checker = renamed;
    options.logPresses = 0;
    const DriveReport r = DriveChecker(options);

    ASSERT_EQ(r.startupBoxes.size(), 1u);
    EXPECT_EQ(r.startupBoxes[0].text, kNoDirectX);
    EXPECT_EQ(r.startupBoxes[0].caption, copy.caption);
    ExpectCleanEnd(r);
}

INSTANTIATE_TEST_SUITE_P(Copies, NoDirect3DRenamed, ::testing::ValuesIn(kRenamedCopies),
                         [](const ::testing::TestParamInfo<RenamedCopy>& info) { return std::string(info.param.test); });

} // namespace
