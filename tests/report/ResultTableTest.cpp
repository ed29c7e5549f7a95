// The result list's rows, their marks and the verdict, straight from the
// golden cases' findings: no window is involved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ResultRows.h"
#include "tests/report/GoldenCases.h"
#include "tests/support/ExpectedTexts.h"

namespace {

class ResultTable : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ResultTable, RowsMarksAndVerdict)
{
    const GoldenCase& c = GetParam();
    const std::vector<ResultRow> rows = ResultRows(MakeFindings(c.findings));
    const std::vector<GoldenRow> expected = GoldenRows(c);

    ASSERT_EQ(rows.size(), expected.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(rows[row].label, expected[row].label);
        EXPECT_EQ(rows[row].value, expected[row].value);
        EXPECT_EQ(rows[row].marked, expected[row].marked);
    }
    EXPECT_EQ(VerdictText(rows), GoldenVerdict(c));
}

INSTANTIATE_TEST_SUITE_P(Findings, ResultTable, ::testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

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
