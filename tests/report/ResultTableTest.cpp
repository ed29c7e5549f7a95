// The result list's rows, their marks and the verdict, straight from
// findings: no window is involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/ResultRows.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Findings.h"

namespace {

constexpr Findings kGood = {IDYES, {3, 0}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, true}};

struct TableCase {
    const char* name;
    Findings findings;
    const wchar_t* values[kResultRows];
    std::vector<int> markedRows;
    const wchar_t* verdict;
};

const TableCase kTableCases[] = {
    {"AllTrialsSucceeded",
     kGood,
     {L"", L"9.0c", L"3.0", L"3.0", L"", L"", L"OK", L"OK", L"OK", L"OK", L"OK", L"OK"},
     {},
     kVerdictRuns},
    {"FullScreen1024Failed",
     {IDYES, {3, 0}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, false}},
     {L"", L"9.0c", L"3.0", L"3.0", L"", L"", L"OK", L"OK", L"OK", L"OK", L"OK", L"NG"},
     {11},
     kVerdictFails},
    // Each trial lands on its own row: the window trials first, in GameModes order.
    {"MixedTrials",
     {IDYES, {2, 0}, {2, 0}, 9, "9.0c", {false, true, true}, {true, false, true}},
     {L"", L"9.0c", L"2.0", L"2.0", L"", L"", L"NG", L"OK", L"OK", L"OK", L"NG", L"OK"},
     {6, 10},
     kVerdictFails},
    // An old vertex shader rules out every mode, whatever the trials said.
    {"VertexShader11FullCheck",
     {IDYES, {1, 1}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, true}},
     {L"", L"9.0c", L"1.1", L"3.0", L"", L"", L"NG", L"NG", L"NG", L"NG", L"NG", L"NG"},
     {2, 6, 7, 8, 9, 10, 11},
     kVerdictFails},
    // The simple check tried nothing; whatever the trial fields hold is not read.
    {"SimpleCheck",
     {IDNO, {2, 0}, {2, 0}, 9, "9.0c", {false, true, false}, {true, false, false}},
     {L"", L"9.0c", L"2.0", L"2.0", L"", L"", L"不明", L"不明", L"不明", L"不明", L"不明", L"不明"},
     {},
     kVerdictRuns},
    // 0: the question was never answered; a simple check all the same.
    {"SimpleCheckVertexShader11",
     {0, {1, 1}, {2, 0}, 9, "9.0c", {true, true, true}, {true, true, true}},
     {L"", L"9.0c", L"1.1", L"2.0", L"", L"", L"NG", L"NG", L"NG", L"NG", L"NG", L"NG"},
     {2, 6, 7, 8, 9, 10, 11},
     kVerdictFails},
    {"PixelShader14",
     {IDYES, {2, 0}, {1, 4}, 9, "9.0c", {true, true, true}, {true, true, true}},
     {L"", L"9.0c", L"2.0", L"1.4", L"", L"", L"OK", L"OK", L"OK", L"OK", L"OK", L"OK"},
     {3},
     kVerdictFails},
    {"DirectX81b",
     {IDYES, {3, 0}, {3, 0}, 8, "8.1b", {true, true, true}, {true, true, true}},
     {L"", L"8.1b", L"3.0", L"3.0", L"", L"", L"OK", L"OK", L"OK", L"OK", L"OK", L"OK"},
     {1},
     kVerdictFails},
    {"DirectX10",
     {IDYES, {3, 0}, {3, 0}, 10, "10.0", {true, true, true}, {true, true, true}},
     {L"", L"10.0", L"3.0", L"3.0", L"", L"", L"OK", L"OK", L"OK", L"OK", L"OK", L"OK"},
     {},
     kVerdictRuns},
    // What a machine without Direct3D and DirectX leaves behind.
    {"NoDirectX",
     {0, {0, 0}, {0, 0}, 0, "0.0", {false, false, false}, {false, false, false}},
     {L"", L"0.0", L"0.0", L"0.0", L"", L"", L"NG", L"NG", L"NG", L"NG", L"NG", L"NG"},
     {1, 2, 3, 6, 7, 8, 9, 10, 11},
     kVerdictFails},
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResultTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ResultTable, RowsMarksAndVerdict)
{
    const TableCase& c = GetParam();
    const std::vector<ResultRow> rows = ResultRows(MakeFindings(c.findings));

    ASSERT_EQ(rows.size(), static_cast<size_t>(kResultRows));
    for (int row = 0; row < kResultRows; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(rows[row].label, kRowLabels[row]);
        EXPECT_EQ(rows[row].value, c.values[row]);
        const bool marked = std::find(c.markedRows.begin(), c.markedRows.end(), row) != c.markedRows.end();
        EXPECT_EQ(rows[row].marked, marked);
    }
    EXPECT_EQ(VerdictText(rows), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(Findings, ResultTable, ::testing::ValuesIn(kTableCases),
                         [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// The verdict reads the marks alone: one marked row anywhere is enough.
TEST(Verdict, AnyMarkedRowMeansTheGameDoesNotRun)
{
    const std::vector<ResultRow> rows(kResultRows, ResultRow{L"label", L"value", false});
    EXPECT_EQ(VerdictText(rows), kVerdictRuns);
    for (size_t marked : {size_t{0}, size_t{5}, rows.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "row " << marked);
        std::vector<ResultRow> one = rows;
        one[marked].marked = true;
        EXPECT_EQ(VerdictText(one), kVerdictFails);
    }
}

} // namespace
