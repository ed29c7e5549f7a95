// The log as bytes on disk, straight from findings: no window is involved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Handle.h"
#include "report/LogFile.h"
#include "tests/report/GoldenCases.h"
#include "tests/support/TempDir.h"

namespace {

// The name is relative, so the log lands in the current directory: each test sets up its TempDir
// before calling this.
bool WriteLogOf(const Findings& findings)
{
    return WriteLog("output.log", LogLines(MakeFindings(findings)));
}

// A line that cannot be parsed never becomes a case, so the parameterised tests would pass without
// it; this test turns each one into a failure.
TEST(GoldenTable, EveryLineReads)
{
    for (const std::string& problem : GoldenTableProblems())
        ADD_FAILURE() << problem;
    // A table of only blank and '#' lines reports no problem yet yields no case.
    EXPECT_FALSE(kGoldenCases.empty());
}

class LogFile : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(LogFile, IsTheGoldenFileByteForByte)
{
    const GoldenCase& c = GetParam();
    const std::string expected = GoldenLog(c.golden);
    // A missing resource comes back as an empty string, so stop here rather than compare the log
    // with nothing.
    ASSERT_FALSE(expected.empty()) << "no golden/" << c.golden
                                   << ".log in the program: run python3 tests/report/golden/make_golden.py";
    TempDir dir(true);

    EXPECT_TRUE(WriteLogOf(c.findings));

    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected)
        << "golden/" << c.golden << ".log is laid out from golden/cases.txt and golden/log_layout.txt: after a change "
        << "to either, run python3 tests/report/golden/make_golden.py";
}

// The case name becomes part of the test's name, so GoogleTest needs it unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Findings, LogFile, ::testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

TEST(LogFileRewrite, EachWriteReplacesTheWholeFile)
{
    ASSERT_FALSE(kGoldenCases.empty());
    TempDir dir(true);
    // Longer than the report: any byte left over from it would show.
    ASSERT_TRUE(WriteFileBytes(dir.File(L"output.log"), std::string(2000, 'x')));
    const std::string expected = GoldenLog(kGoldenCases[0].golden);
    ASSERT_FALSE(expected.empty());

    EXPECT_TRUE(WriteLogOf(kGoldenCases[0].findings));
    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected);
    // The second write meets a file of exactly the report's length; appending would double it.
    EXPECT_TRUE(WriteLogOf(kGoldenCases[0].findings));
    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected);
}

TEST(LogFileUnwritable, FailsAndLeavesNothing)
{
    ASSERT_FALSE(kGoldenCases.empty());
    TempDir dir(true);
    // A directory by the log's name: the open fails as in a read-only place.
    ASSERT_TRUE(::CreateDirectoryW(L"output.log", nullptr));

    EXPECT_FALSE(WriteLogOf(kGoldenCases[0].findings));

    const DWORD attributes = ::GetFileAttributesW(L"output.log");
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory test below would pass on it.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    WIN32_FIND_DATAW found;
    const CFindHandle search(::FindFirstFileW(L"output.log\\*", &found));
    int entries = 0;
    if (search) {
        // FindFirstFileW has already filled in the first entry, so it is counted before the next
        // is fetched.
        do {
            const std::wstring name = found.cFileName;
            entries += name != L"." && name != L"..";
        } while (::FindNextFileW(search.get(), &found));
    }
    EXPECT_EQ(entries, 0);
}

// Each line is its label and then its value, whatever bytes either holds:
// nothing in them is a format.
TEST(LogLines, LabelThenValueWithNothingInterpreted)
{
    TempDir dir(true);
    const std::vector<LogLine> lines = {{"%s%n ", "100%"}, {"", ""}, {"label\\", "\x95\x73\x96\xbe"}};

    EXPECT_TRUE(WriteLog("output.log", lines));

    // The pair of empty strings still yields its own line end, hence the two in a row.
    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), "%s%n 100%\r\n\r\nlabel\\\x95\x73\x96\xbe\r\n");
}

} // namespace
