#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/GuiObjectCounts.h"
#include "tests/support/MessageBoxes.h"
#include "tools/RemoteListView.h"

// How a session ends the tool.
enum class CloseBy {
    ExitButton, // a click on the exit button (IDOK)
    Escape,     // the Escape key on the focused control (IDCANCEL)
    CloseBox,   // the close box of the title bar (IDCANCEL)
};

// One session with TarnixChecker.exe, driven from outside as a person would.
struct DriveOptions {
    std::wstring checker; // the program; a Unix path is mapped to its Wine drive
    std::wstring workDir; // its current directory; empty: a fresh temporary folder, removed afterwards
    int answer = IDNO;    // to the start-up question: IDYES full check, IDNO simple check
    DWORD thinkMs = 0;    // how long the question stays up before it is answered, as a player reads it
    int logPresses = 1;   // presses of the log button, each confirmed
    int repaints = 0;     // repaints between the two object counts
    // Log presses that each half of the measured work must keep after the
    // warm-up has taken its own; a session left with fewer fails. 0: the
    // counts are not a measurement.
    int measuredPresses = 0;
    CloseBy closeBy = CloseBy::ExitButton;
    DWORD holdMs = 0;       // time the dialog stays open after it was read, for a screenshot
    std::wstring readyFile; // gets the dialog's screen rectangle once it was read
    // For a caller in the same process: an event set once the dialog was read,
    // and one that ends the hold as soon as it is set.
    HANDLE readyEvent = nullptr;
    HANDLE endHold = nullptr;
    DWORD timeoutMs = 60000; // for the dialog to show; every other wait has a bound of seconds
};

struct DriveReport {
    // The first thing that did not happen as planned; empty when the session went through.
    std::string failure;

    // Message boxes before the dialog showed, with the button pressed on each.
    std::vector<MessageBoxInfo> startupBoxes;
    // The confirmation after each press of the log button.
    std::vector<MessageBoxInfo> logBoxes;

    std::wstring title;
    RECT windowRect{}; // screen coordinates
    SIZE clientSize{};
    std::vector<ListRow> rows;
    std::wstring verdict; // text of control 1003
    bool cancelButtonVisible = false;

    bool logWritten = false;
    std::string logBytes; // output.log after the last press

    // Taken after a warm-up (two to six rounds of a few repaints and a log
    // press, until a round leaves them as they were), after the first half of
    // the repaints and the remaining log presses, and after the second half;
    // each once the tool has handled all it was given.
    GuiObjectCounts countsBefore;
    GuiObjectCounts countsMiddle;
    GuiObjectCounts countsAfter;
    int warmUpPresses = 0; // the log presses that the warm-up took

    bool exited = false;
    DWORD exitCode = STILL_ACTIVE;
    int windowsLeft = -1; // windows of the process once it has ended

    // The tool's peak working set in bytes as GetProcessMemoryInfo reports it,
    // read just before the dialog is closed; 0 when it could not be read.
    SIZE_T peakWorkingSet = 0;

    // Milliseconds from the start of the process; -1 when it did not happen.
    double firstBoxMs = -1;
    double answeredMs = -1; // the start-up question answered
    double dialogMs = -1;
    double exitMs = -1;
};

DriveReport DriveChecker(const DriveOptions& options);
