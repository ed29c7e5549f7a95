#pragma once

#include <windows.h>

// Takes `read()` until `done` accepts the reading, every 50 ms for up to
// `timeoutMs`, and returns the last one: for what the screen shows a little
// after the change that caused it. The caller judges what it gets.
template <class Read, class Done> auto ReadUntil(Read read, Done done, DWORD timeoutMs)
{
    auto reading = read();
    for (DWORD waited = 0; waited < timeoutMs && !done(reading); waited += 50) {
        ::Sleep(50);
        reading = read();
    }
    return reading;
}

// Waits until the window is destroyed, not merely hidden: a closing message
// box still holds its objects for a moment after it disappears.
bool WaitForDestroyed(HWND hWnd, DWORD timeoutMs = 10000);
