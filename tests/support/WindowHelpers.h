#pragma once

#include <windows.h>

#include <string>

// A window's text, read with WM_GETTEXT (which also works across processes).
std::wstring WindowText(HWND hWnd);

// A window's class name.
std::wstring WindowClassName(HWND hWnd);

// Escape as a person presses it: key down and up to the control that has the
// focus in `uiThread` (the dialog itself when none has).
void PressEscape(HWND dialog, DWORD uiThread);
