#pragma once

#include <windows.h>

#include <vector>

// Pixels as COLORREF values, row by row from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> data;
    COLORREF At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// The client area of a window of this process as it stands on screen now,
// read on the window's own thread between two of its messages: never in the
// middle of a paint (the face drawn, its edge not yet), which that thread may
// have taken up on its own at any moment, as after a message box has closed.
// Empty when that thread does not answer.
Pixels CaptureClient(HWND hWnd);

// Bitmap 133, the background picture, from the resources.
Pixels LoadPicture();

// White text drawn over `under`, antialiased or not, can only lighten it.
bool NoDarkerThan(COLORREF pixel, COLORREF under);
