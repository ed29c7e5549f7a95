#pragma once

#include <windows.h>

#include <string>

// Waits up to `timeoutMs` for a visible top-level window of this process
// whose title is `title`; null on time-out.
HWND WaitForVisibleWindow(const std::wstring& title, DWORD timeoutMs = 30000);

// Waits until the window is destroyed, not merely hidden: a closing message
// box still holds its objects for a moment after it disappears.
bool WaitForDestroyed(HWND hWnd, DWORD timeoutMs = 10000);
