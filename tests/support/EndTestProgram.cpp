/*
 * Reports the running test, the reason and the visible windows on the error stream, then
 * terminates the process without any clean-up.
 */
#include "tests/support/EndTestProgram.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "tests/support/WindowHelpers.h"

void EndTestProgram(const std::string& why)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // GoogleTest answers null when no test is running, for example during global set-up.
    const std::string name =
        test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(no test)");
    // TerminateProcess does not flush the C streams, so buffered test output would be lost without
    // this.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s; visible windows: %s. The test program ends here.\n", name.c_str(), why.c_str(),
                 DescribeVisibleWindows(::GetCurrentProcessId()).c_str());
    std::fflush(stderr);
    // Not exit(): the stuck thread may hold locks that exit's clean-up needs.
    ::TerminateProcess(::GetCurrentProcess(), 3);
    for (;;)
        ::Sleep(INFINITE);
}
