#pragma once

#include <string>
#include <vector>

#include "tests/support/ExpectedTexts.h"
#include "tools/RemoteListView.h"

// What the tool shows and writes for a given set of findings, spelled out
// by hand rather than taken from the product's code.
// The result word of the six game-mode rows and log lines.
enum class GameWord { Ok, Ng, Unknown };

struct Findings {
    const char* directX;      // as detected, e.g. "9.0c"
    bool directXMarked;       // major below 9
    const char* vertexShader; // "%d.%d"
    const char* pixelShader;
    bool shadersMarked; // both below 2 in every case used here
    GameWord gameModes; // the same word in all six rows
    bool gameModesMarked;
};

// The twelve rows of the result list.
std::vector<ListRow> ExpectedRows(const Findings& f);

// output.log byte for byte: Shift_JIS, CR LF, 23 lines.
std::string ExpectedLog(const Findings& f);
