// The full check on Wine's adapter in the virtual desktop: one session,
// answered Yes, with several log presses and a few hundred repaints.
#include <algorithm>
#include <memory>

#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Expectations.h"

namespace {

// Shaders 3.0, DirectX 9.0c from the diagnostics provider, all six trials
// succeed (WINE.md).
const GoldenCase& kWineFullCheck = GoldenCaseNamed("AllTrialsSucceeded");

// Two to six presses warm up, then at least five in each half of the
// measured work (the driver fails the session with fewer): a leak of one
// object per press still shows past the slack in either half, and one per
// control paint by hundreds.
constexpr int kLogPresses = 16;
constexpr int kMeasuredPresses = 5;
constexpr int kRepaints = 300;
// Wine's cache of display DCs takes in more (each a DC, a region and a
// bitmap) as it is used: after the warm-up, measured up to 9 more, once.
// Mostly that happens in the first half of the work, but on a busy machine it
// can come in the second (measured: 152 -> 152 -> 158). A leak grows in both
// halves, so the half that grew less must stay within the slack, and the
// other within the cache's step.
constexpr long kWineDcCacheStep = 12;
constexpr long kSlack = 3;

class FullCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DriveOptions options = CheckerSession(IDYES);
        options.logPresses = kLogPresses;
        options.repaints = kRepaints;
        options.measuredPresses = kMeasuredPresses;
        s_report = std::make_unique<DriveReport>(DriveChecker(options));
    }
    static void TearDownTestSuite() { s_report.reset(); }
    static const DriveReport& Report() { return *s_report; }

private:
    static inline std::unique_ptr<DriveReport> s_report;
};

TEST_F(FullCheck, AsksOnceThenShowsTheDialog)
{
    const DriveReport& r = Report();
    ASSERT_EQ(r.startupBoxes.size(), 1u);
    ExpectQuestion(r.startupBoxes[0]);
    EXPECT_EQ(r.startupBoxes[0].text, kQuestion);
    EXPECT_GT(r.dialogMs, r.firstBoxMs);
    EXPECT_EQ(r.title, kTitle);
    EXPECT_FALSE(r.cancelButtonVisible);
}

TEST_F(FullCheck, ShowsTheFindingsOfWinesAdapter)
{
    const DriveReport& r = Report();
    EXPECT_EQ(r.rows, ExpectedRows(kWineFullCheck));
    EXPECT_EQ(r.verdict, GoldenVerdict(kWineFullCheck));
}

TEST_F(FullCheck, WritesTheLogAndConfirmsEveryPress)
{
    const DriveReport& r = Report();
    ASSERT_EQ(r.logBoxes.size(), static_cast<size_t>(kLogPresses));
    for (const MessageBoxInfo& box : r.logBoxes) {
        EXPECT_EQ(box.text, kLogWritten);
        EXPECT_EQ(box.caption, L"");
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    }
    EXPECT_EQ(r.logBytes, ExpectedLog(kWineFullCheck));
}

TEST_F(FullCheck, KeepsItsGdiAndUserObjectsOverRepaintsAndLogPresses)
{
    const DriveReport& r = Report();
    EXPECT_GT(r.countsBefore.gdi, 0);
    EXPECT_GT(r.countsBefore.user, 0);
    const long firstHalf = r.countsMiddle.gdi - r.countsBefore.gdi;
    const long secondHalf = r.countsAfter.gdi - r.countsMiddle.gdi;
    EXPECT_LE(std::min(firstHalf, secondHalf), kSlack)
        << "GDI objects " << r.countsBefore.gdi << " -> " << r.countsMiddle.gdi << " -> " << r.countsAfter.gdi;
    EXPECT_LE(std::max(firstHalf, secondHalf), kWineDcCacheStep)
        << "GDI objects " << r.countsBefore.gdi << " -> " << r.countsMiddle.gdi << " -> " << r.countsAfter.gdi;
    EXPECT_EQ(r.countsMiddle.user, r.countsBefore.user);
    EXPECT_EQ(r.countsAfter.user, r.countsBefore.user);
}

TEST_F(FullCheck, EndsByTheExitButtonWithNoWindowLeft)
{
    ExpectCleanEnd(Report());
}

} // namespace
