#include <windows.h>

#include "tests/e2e/Expectations.h"

namespace {

std::wstring Wide(const char* ascii)
{
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

const wchar_t* Word(GameWord word)
{
    switch (word) {
    case GameWord::Ok:
        return L"OK";
    case GameWord::Ng:
        return L"NG";
    case GameWord::Unknown:
        break;
    }
    return L"不明";
}

} // namespace

std::vector<ListRow> ExpectedRows(const Findings& f)
{
    std::vector<ListRow> rows = {
        {L" = 環境情報 = ", L"", 0},
        {L"DirectXのバージョン", Wide(f.directX), f.directXMarked},
        {L"頂点シェーダ", Wide(f.vertexShader), f.shadersMarked},
        {L"ピクセルシェーダ", Wide(f.pixelShader), f.shadersMarked},
        {L" ", L"", 0},
        {L" = 動作可能なゲームモード = ", L"", 0},
    };
    for (const wchar_t* label : {L"WindowMode 640*480", L"WindowMode 800*600", L"WindowMode 1024*768",
                                 L"FullScreen 640*480", L"FullScreen 800*600", L"FullScreen 1024*768"})
        rows.push_back({label, Word(f.gameModes), f.gameModesMarked});
    return rows;
}
