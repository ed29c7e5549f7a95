// Run with d3d9.dll disabled (WINEDLLOVERRIDES): Direct3D cannot be created.
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Expectations.h"

namespace {

// The survey never ran: shaders 0.0, so the shader rows and all six game-mode
// rows are marked. The diagnostics provider still answers.
const Findings kNoDirect3D = {"9.0c", false, "0.0", "0.0", true, GameWord::Ng, true};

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
    EXPECT_EQ(r.verdict, kVerdictFails);
    EXPECT_EQ(r.logBytes, ExpectedLog(kNoDirect3D));
    ExpectCleanEnd(r);
}

} // namespace
