#pragma once

#include <windows.h>

#include <functional>
#include <string>

// A window's text, read with WM_GETTEXT (which also works across processes).
std::wstring WindowText(HWND hWnd);

// A window's class name.
std::wstring WindowClassName(HWND hWnd);

// The first top-level window of process `pid` that is visible and for which
// `match` holds, or null.
HWND FindVisibleWindow(DWORD pid, const std::function<bool(HWND)>& match);

// The checker's main dialog in process `pid` once it is visible: the dialog
// window with the result list; or null.
HWND FindCheckerDialog(DWORD pid);

// Every top-level window of process `pid`, visible or not.
int CountTopLevelWindows(DWORD pid);

// The visible top-level windows of process `pid` as class and title, for a
// message that says what was still open: `#32770 "Dialog", ...` or "none".
// Sends no message, so a window whose thread is stuck does not stall it.
std::string DescribeVisibleWindows(DWORD pid);

// Paints the window and all its children now, from any thread; with
// `frame`, its title bar and borders too.
void Repaint(HWND window, bool frame = false);

// A child's window rectangle in the dialog's client coordinates.
RECT ChildRect(HWND dialog, int id);

// Escape as a person presses it: key down and up to the control that has the
// focus in `uiThread` (the dialog itself when none has).
void PressEscape(HWND dialog, DWORD uiThread);
