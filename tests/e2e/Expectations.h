#pragma once

#include <string>
#include <vector>

#include "tests/e2e/RemoteListView.h"

// What the tool shows and writes for a given set of findings, spelled out
// from the product's description rather than from its code.

inline const wchar_t kTitle[] = L"Tarnix Checker";
inline const wchar_t kQuestion[] =
    L"ゲームが動作可能なモードをチェックします。\n環境によって数分程度、画面が暗くなることがあります。\n\n"
    L"このチェックを行いますか？\n\n（通常は『はい』を選択して下さい。『いいえ』の場合、簡易チェックになります。）";
inline const wchar_t kQuestionCaption[] = L" 注意";
inline const wchar_t kNoDirectX[] = L"最新のDirectXがインストールされていません。";
inline const wchar_t kLogWritten[] = L"ログファイル output.log を作成しました。";
inline const wchar_t kVerdictRuns[] = L"\nTarnix Trial は\n問題なく動作します。";
inline const wchar_t kVerdictFails[] =
    L"\nご利用の環境では、\nTarnix Trial を\n動作させることができません。\n問題がある項目は、\n赤く表示されます。";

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
