// The no-window rule (tests/support/NoWindows.cpp) fails a test that creates
// a window on any thread of the program, the test's own and any other.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

namespace {

void CreateAndDestroyWindow()
{
    HWND window = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr) << "error " << ::GetLastError();
    ::DestroyWindow(window);
}

// The failures that the rule reported while `create` ran, from any thread, as
// one text. Wine adds an input method window to a thread's first window, which
// the rule reports too.
template <class Create> std::string RuleFailures(Create create)
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        create();
    }
    std::string text;
    for (int i = 0; i < failures.size(); ++i)
        text += std::string(failures.GetTestPartResult(i).message()) + "\n";
    return text;
}

constexpr char kReport[] = "a window of class Static was created";

TEST(NoWindows, FailsATestThatCreatesAWindowOnItsThread)
{
    const std::string failures = RuleFailures(CreateAndDestroyWindow);
    EXPECT_NE(failures.find(kReport), std::string::npos) << "the rule reported: " << failures;
}

TEST(NoWindows, FailsATestThatCreatesAWindowOnAnotherThread)
{
    const std::string failures = RuleFailures([] { std::thread(CreateAndDestroyWindow).join(); });
    EXPECT_NE(failures.find(kReport), std::string::npos) << "the rule reported: " << failures;
}

} // namespace
