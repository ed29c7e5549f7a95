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

// Paints the window and all its children now, erased and drawn, as a window
// dragged across it makes them, from any thread, and returns once they are
// drawn: every control has sent its drawing messages (WM_CTLCOLOR*,
// WM_DRAWITEM, NM_CUSTOMDRAW) to its parent. With `frame`, its title bar and
// borders too. From another thread, RedrawWindow alone returns with some of
// those paints still to come: the window's own thread takes up the ones it
// finds due in its queue itself, and may draw them after it has returned.
// False when the window's thread did not draw them, or did not answer
// (WaitUntilHandled), within `timeoutMs`.
bool Repaint(HWND window, bool frame = false, DWORD timeoutMs = 5000);

// Returns once the thread of `window` (of this process or another) has ended
// what it was doing when this was called (a message that was sent to it, a
// paint), has drawn every paint that is due in the window and its children,
// and has come back to its queue: the due paints are sent to it now, and a
// message it must handle in its queue before and after them. It does not wait
// for the messages posted to that thread (PostMessage: a posted command,
// BM_CLICK, a key): a sent message overtakes them. After one of those, wait
// for what it does (a box that shows, a window that closes). False when the
// thread did not answer one of the three steps within `timeoutMs`.
bool WaitUntilHandled(HWND window, DWORD timeoutMs = 5000);

// Runs `work` on the thread of `window`, a window of this process, between two
// of the messages it handles (on this thread at once when it is this one's),
// and returns once it has run, even past `timeoutMs` when that thread has
// taken it up by then. False when that thread did not take it up within
// `timeoutMs`; then `work` does not run.
bool RunOnWindowThread(HWND window, const std::function<void()>& work, DWORD timeoutMs = 5000);

// A child's window rectangle in the dialog's client coordinates.
RECT ChildRect(HWND dialog, int id);

// Escape as a person presses it: key down and up to the control that has the
// focus in `uiThread` (the dialog itself when none has).
void PressEscape(HWND dialog, DWORD uiThread);
