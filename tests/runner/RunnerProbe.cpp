// The ways a test program can end, one test each, for the test runner's own
// test (check-runner.sh), which runs them one at a time by --gtest_filter and
// requires the runner's verdict on each. Only some of them pass: this program
// is never a test of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <thread>

TEST(Ends, Passing)
{
    SUCCEED();
}

TEST(Ends, Failing)
{
    ADD_FAILURE() << "a failure that the summary reports";
}

TEST(Ends, ByAnAccessViolation)
{
    *reinterpret_cast<volatile int*>(16) = 1;
}

TEST(Ends, ByAnAccessViolationInAnotherThread)
{
    std::thread([] { *reinterpret_cast<volatile int*>(16) = 1; }).join();
}

TEST(Ends, ByExitingWithZeroBeforeTheSummary)
{
    std::exit(0);
}

TEST(Ends, ByExitingWithTheSkipsCode)
{
    std::exit(77);
}

TEST(Ends, ByTerminatingItselfWithZero)
{
    ::TerminateProcess(::GetCurrentProcess(), 0);
}
