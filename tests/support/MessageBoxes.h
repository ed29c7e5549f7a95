#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A message box as it stood on screen.
struct MessageBoxInfo {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons; // ids of its buttons, in window order
    int defaultButton = 0;    // id of the default push button
    int pressed = 0;          // the id the watcher pressed
};

// Whether the window is a message box: a dialog with the text control 0xFFFF.
bool IsMessageBox(HWND hWnd);

// Reads a message box: caption, text (control 0xFFFF) and buttons. Works
// across processes too.
MessageBoxInfo ReadMessageBox(HWND box);

// The first visible message box of process `pid` owned by `owner` (or by any
// window when owner is null), or null.
HWND FindMessageBox(DWORD pid, HWND owner = nullptr);

// Presses button `id` of a message box as a click would.
void PressMessageBoxButton(HWND box, int id);
