/*
 * Turns a Findings record into the list rows the tests compare with those read from the running
 * checker; rows 0, 4 and 5 are expected without value or mark, and both shader rows share one
 * mark.
 */
#include <windows.h>

#include "tests/e2e/Expectations.h"
#include "tests/support/Text.h"

namespace {

const wchar_t* Word(GameWord word)
{
    switch (word) {
    case GameWord::Ok:
        return L"OK";
    case GameWord::Ng:
        return L"NG";
    // Leaves the switch for the return below it, which also gives a value outside the three cases
    // a word.
    case GameWord::Unknown:
        break;
    }
    return L"不明";
}

} // namespace

std::vector<ListRow> ExpectedRows(const Findings& f)
{
    std::vector<ListRow> rows = {
        {kRowLabels[0], L"", 0},
        {kRowLabels[1], FromCodePage(f.directX, CP_UTF8), f.directXMarked},
        {kRowLabels[2], FromCodePage(f.vertexShader, CP_UTF8), f.shadersMarked},
        {kRowLabels[3], FromCodePage(f.pixelShader, CP_UTF8), f.shadersMarked},
        {kRowLabels[4], L"", 0},
        {kRowLabels[5], L"", 0},
    };
    // The six game-mode rows all carry the same word here.
    for (int row = 6; row < kResultRows; ++row)
        rows.push_back({kRowLabels[row], Word(f.gameModes), f.gameModesMarked});
    return rows;
}
