#pragma once

#include <string>
#include <vector>

#include "checks/CheckResults.h"

// One line of the result list.
struct ResultRow {
    std::wstring label;
    std::wstring value; // empty on the section lines
    bool marked;        // stands in the way of the game: drawn red
};

// The list's twelve rows: the environment, then the game modes.
std::vector<ResultRow> ResultRows(const CheckResults& results);

// Whether the game runs, as the text beside the list says it: it does when no
// row is marked.
std::wstring VerdictText(const std::vector<ResultRow>& rows);
