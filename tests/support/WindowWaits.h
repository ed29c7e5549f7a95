#pragma once

#include <windows.h>

#include <functional>

// Waits up to `timeoutMs` for `find` to find a window; null on time-out.
HWND WaitForWindow(const std::function<HWND()>& find, DWORD timeoutMs = 30000);

// Waits until the window is destroyed, not merely hidden: a closing message
// box still holds its objects for a moment after it disappears.
bool WaitForDestroyed(HWND hWnd, DWORD timeoutMs = 10000);
