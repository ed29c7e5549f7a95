#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/WindowHelpers.h"
#include "ui/CheckerDlg.h"

// What happened to one modal run of the main dialog.
struct DialogRun {
    INT_PTR result = 0;
    bool shown = false;    // the dialog became visible and the actor ran
    bool leftOpen = false; // the actor did not end the dialog; the harness had to
    std::vector<MessageBoxInfo> boxes;
};

// Runs `dlg` modally on this thread against a fake adapter and without DirectX
// sources, so the check run is quick and touches no display mode. The
// start-up question is answered No, later boxes get their first button. Once
// the dialog shows, `act` runs on a thread of its own with the dialog's
// window and the id of this (the dialog's) thread; it is meant to end the dialog.
DialogRun RunDialog(CCheckerDlg& dlg, const std::function<void(HWND dialog, DWORD uiThread)>& act);

// Paints the dialog and all its controls now, from any thread.
void Repaint(HWND dialog);

// Waits until the window has been destroyed.
bool WaitForDestroyed(HWND hWnd, DWORD timeoutMs = 10000);

// A child's window rectangle in the dialog's client coordinates.
RECT ChildRect(HWND dialog, int id);

// Pixels as COLORREF values, row by row from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> data;
    COLORREF At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// The client area of a window as it stands on screen now.
Pixels CaptureClient(HWND hWnd);

// Bitmap 133, the background picture, from the resources.
Pixels LoadPicture();

// White text drawn over `under`, antialiased or not, can only lighten it.
bool NoDarkerThan(COLORREF pixel, COLORREF under);
