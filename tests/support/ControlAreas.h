#pragma once

#include <windows.h>

#include <vector>

// Whether (x, y) lies inside `r`, right and bottom edges excluded.
bool Inside(const RECT& r, int x, int y);

// The parts of the main dialog's client area that its controls paint over,
// in client coordinates: the four visible controls (both buttons, the list
// and the verdict) and the lines of the untitled group box's frame. Between
// them the dialog's own background shows.
std::vector<RECT> ControlAreas(HWND dialog);
