#pragma once

#include <windows.h>

#include <optional>

// How many GDI and USER objects a process holds, for spotting leaks across
// repeated work. The system's GetGuiResources answers on Windows; Wine only
// stubs it (0, ERROR_CALL_NOT_IMPLEMENTED), so there the counts are taken by
// hand: GDI objects from the process's GDI handle table, USER objects as the
// process's windows (top-level, child and message-only).
struct GuiObjectCounts {
    long gdi = -1;  // -1: could not be counted
    long user = -1; // -1: could not be counted
    bool fromSystem = false;
};

// Works for this process and for another one opened with
// PROCESS_QUERY_INFORMATION | PROCESS_VM_READ.
GuiObjectCounts CountGuiObjects(HANDLE process);

// The counts once the thread of `window`, a window of that process, has
// handled what it was given (WaitUntilHandled): a paint or a message box's
// end still under way holds objects that it frees a moment later. Taken again
// after each further round trip until two readings agree (at most 20). None
// when that thread did not answer a wait within `timeoutMs`.
std::optional<GuiObjectCounts> SettledGuiObjects(HANDLE process, HWND window, DWORD timeoutMs = 5000);
