#pragma once

#include <windows.h>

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

// The counts once the process has come to rest: two readings 50 ms apart
// agree (at most a second of trying). With a window of that process, it is
// first made to go through its queue.
GuiObjectCounts SettledGuiObjects(HANDLE process, HWND window = nullptr);
