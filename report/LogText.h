#pragma once

#include <string>
#include <vector>

#include "checks/CheckResults.h"
#include "report/GameModeFindings.h"

// One line of the log: its label and the value written after it, Shift_JIS
// bytes without the line end.
struct LogLine {
    std::string label;
    std::string value;
};

// The log's fixed layout of 23 lines, filled from the findings.
std::vector<LogLine> LogLines(const CheckResults& results);

// A game-mode result in the words of both reports: Shift_JIS bytes for the
// log, UTF-16 for the list.
struct ResultWord {
    const char* shiftJis;
    const wchar_t* wide;
};
ResultWord ResultWordFor(GameModeResult result);
