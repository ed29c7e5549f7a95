// The 32-bit checker, the one that players get, driven by this 64-bit
// program: the driver reads the 32-bit program's list view in that program's
// layout, and the two checkers, run on the same Wine, show the same findings
// and write output.log with the same bytes, in the simple and the full check.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/E2eSession.h"

namespace {

DriveReport Play(const char* checker, int answer)
{
    DriveOptions options = CheckerSession(answer);
    const std::string exe = checker;
    options.checker.assign(exe.begin(), exe.end());
    return DriveChecker(options);
}

class OtherArch : public ::testing::TestWithParam<int> {};

TEST_P(OtherArch, ShowsAndWritesWhatThe64BitCheckerDoes)
{
    const DriveReport ours = Play(TARNIX_CHECKER_EXE, GetParam());
    const DriveReport theirs = Play(TARNIX_WIN32_CHECKER_EXE, GetParam());
    ExpectCleanEnd(ours);
    ExpectCleanEnd(theirs);
    ASSERT_EQ(ours.rows.size(), 12u);
    EXPECT_EQ(theirs.rows, ours.rows);
    EXPECT_EQ(theirs.verdict, ours.verdict);
    ASSERT_FALSE(ours.logBytes.empty());
    EXPECT_EQ(theirs.logBytes, ours.logBytes);
}

INSTANTIATE_TEST_SUITE_P(Checks, OtherArch, ::testing::Values(IDNO, IDYES),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == IDYES ? "FullCheck" : "SimpleCheck");
                         });

// ctest counts this exit code as skipped (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

} // namespace

int main(int argc, char** argv)
{
    const char* runs32 = std::getenv("TARNIX_RUNS_32BIT");
    if (runs32 != nullptr && std::string(runs32) == "0") {
        std::fprintf(stderr, "skipped: this machine cannot run 32-bit programs, so the 32-bit checker "
                             "cannot be compared with this one\n");
        return kSkipped;
    }
    if (::GetFileAttributesW(WindowsPath(FromCodePage(TARNIX_WIN32_CHECKER_EXE, CP_UTF8)).c_str()) ==
        INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "skipped: no 32-bit checker at %s; build the win32 preset first\n",
                     TARNIX_WIN32_CHECKER_EXE);
        return kSkipped;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
