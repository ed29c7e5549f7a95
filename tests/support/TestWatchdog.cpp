// Linked into every test program. ctest names the program's time-out in
// TARNIX_TEST_TIMEOUT (seconds); a few seconds before ctest would kill the
// program without a word, the watchdog ends it itself, naming the test that
// was running and the windows that were open.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/EndTestProgram.h"

namespace {

// Left for Wine's start and end of the process around the tests.
constexpr int kMarginSeconds = 5;

void Watch(int seconds)
{
    ::Sleep(static_cast<DWORD>(seconds) * 1000);
    EndTestProgram("still running after " + std::to_string(seconds) + " s, a few seconds before the test runner's " +
                   std::to_string(seconds + kMarginSeconds) + " s time-out");
}

bool StartWatchdog()
{
    const char* setting = std::getenv("TARNIX_TEST_TIMEOUT");
    const int timeout = setting != nullptr ? std::atoi(setting) : 0;
    if (timeout <= 2 * kMarginSeconds)
        return false;
    std::thread(Watch, timeout - kMarginSeconds).detach();
    return true;
}

[[maybe_unused]] const bool g_watching = StartWatchdog();

} // namespace
