#include "tests/support/WindowWaits.h"

#include <chrono>

#include "tests/support/WindowHelpers.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr DWORD kPollMs = 5;
} // namespace

HWND WaitForVisibleWindow(const std::wstring& title, DWORD timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        HWND found = FindVisibleWindow(::GetCurrentProcessId(), [&](HWND hWnd) { return WindowText(hWnd) == title; });
        if (found != nullptr)
            return found;
        ::Sleep(kPollMs);
    }
    return nullptr;
}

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
