#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/MessageBoxes.h"
#include "ui/CheckerDlg.h"

// How a modal run of the main dialog is played.
struct DialogScript {
    // Answers to the message boxes, in order; later boxes get their first button.
    std::vector<int> answers{IDNO};
    // Runs on the watcher's thread while a box is up, before it is answered.
    std::function<void(const MessageBoxInfo&)> onBox;
    // Runs once the dialog shows, on a thread of its own, with the dialog's
    // window and the id of the dialog's thread; meant to end the dialog. The
    // default closes it as Cancel would.
    std::function<void(HWND dialog, DWORD uiThread)> act;
    // Fills the hooks the test left empty with the fake adapter and with
    // DirectX sources that find nothing (no probe, no system directory), so
    // the run is quick and touches no display mode. Off: the system's Direct3D and DirectX detection.
    bool quick = true;
};

// What happened to one modal run of the main dialog.
struct DialogRun {
    INT_PTR result = 0;
    bool shown = false;    // the dialog became visible and the actor ran
    bool leftOpen = false; // the actor did not end the dialog; the harness had to
    std::wstring title;    // the dialog's title once it showed
    std::vector<MessageBoxInfo> boxes;
};

// Runs `dlg` modally on this thread as `script` says.
DialogRun RunDialog(CCheckerDlg& dlg, DialogScript script = {});

// The quick run with the start-up question answered No and `act` once the
// dialog shows.
DialogRun RunDialog(CCheckerDlg& dlg, std::function<void(HWND dialog, DWORD uiThread)> act);
