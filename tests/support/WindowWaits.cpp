/*
 * Polls a window handle until it is no longer valid or the time is up, on a steady clock that
 * changes to the system time do not disturb.
 */
#include "tests/support/WindowWaits.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
constexpr DWORD kPollMs = 5;
} // namespace

bool WaitForDestroyed(HWND hWnd, DWORD timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::IsWindow(hWnd)) {
        if (Clock::now() > deadline)
            return false;
        ::Sleep(kPollMs);
    }
    return true;
}
