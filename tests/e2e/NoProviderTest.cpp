// Run with dxdiagn.dll disabled (WINEDLLOVERRIDES): the diagnostics provider
// cannot be created, so the version comes from the system libraries' files.
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Expectations.h"

namespace {

// d3d9.dll 5.3.1.904 and its companions say DirectX 9.0, without a letter.
const GoldenCase& kNoProvider = GoldenCaseNamed("DirectX90FromFiles");

TEST(NoProvider, TakesTheVersionFromTheSystemLibraries)
{
    const DriveReport r = DriveChecker(CheckerSession(IDNO));
    EXPECT_EQ(r.rows, ExpectedRows(kNoProvider));
    EXPECT_EQ(r.verdict, GoldenVerdict(kNoProvider));
    EXPECT_EQ(r.logBytes, ExpectedLog(kNoProvider));
    ExpectCleanEnd(r);
}

} // namespace
