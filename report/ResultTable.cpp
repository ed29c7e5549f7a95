// The result list and the verdict beside it: built once at the end of the
// check run, coloured at every repaint.
#include <cstdio>
#include <cstring>
#include <string>

#include "report/GameModeRule.h"
#include "resource.h"
#include "ui/CheckerDlg.h"

namespace {

// Labels of the game-mode rows as fixed 32-byte fields, in row order; the
// first three belong to the window trials, the last three to full screen.
const char kGameModeLabels[][32] = {
    "WindowMode 640*480",
    "WindowMode 800*600",
    "WindowMode 1024*768",
    "FullScreen 640*480",
    "FullScreen 800*600",
    "FullScreen 1024*768",
    "END",
};
static_assert(sizeof kGameModeLabels / sizeof kGameModeLabels[0] == 2 * GameModeCount + 1,
              "one label per window mode and resolution, then the end mark");

bool IsEndOfLabels(const char* label)
{
    return std::memcmp(label, "END", 4) == 0;
}

// The list control speaks UTF-16; the findings' texts are 8-bit.
std::wstring Widen(const char* text)
{
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

std::wstring ShaderVersionText(int major, int minor)
{
    char text[256];
    std::snprintf(text, sizeof text, "%d.%d", major, minor);
    return Widen(text);
}

const wchar_t* GameModeText(GameModeResult result)
{
    switch (result) {
    case GameModeResult::Ok:
        return L"OK";
    case GameModeResult::Ng:
        return L"NG";
    case GameModeResult::Unknown:
        break;
    }
    return L"不明";
}

} // namespace

void CCheckerDlg::FillResultTable()
{
    const CheckResults& r = m_results;

    // The whole style is replaced: the template's border and alignment go.
    m_list.SetStyle(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOSORTHEADER);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.DeleteAllItems();
    m_list.InsertColumn(0, L"項目名", 100);
    m_list.InsertColumn(1, L"値", 40);

    int row = 0;
    bool anyMarked = false;
    auto addRow = [&](const wchar_t* label, const wchar_t* value, bool marked) {
        m_list.InsertItem(row, label, marked ? 1 : 0);
        if (value != nullptr)
            m_list.SetItemText(row, 1, value);
        anyMarked = anyMarked || marked;
        ++row;
    };

    addRow(L" = 環境情報 = ", nullptr, false);
    addRow(L"DirectXのバージョン", Widen(r.dxVersionText).c_str(), r.dxVersion.major < 9);
    addRow(L"頂点シェーダ", ShaderVersionText(r.vertexShaderMajor, r.vertexShaderMinor).c_str(),
           r.vertexShaderMajor < 2);
    addRow(L"ピクセルシェーダ", ShaderVersionText(r.pixelShaderMajor, r.pixelShaderMinor).c_str(),
           r.pixelShaderMajor < 2);
    addRow(L" ", nullptr, false);
    addRow(L" = 動作可能なゲームモード = ", nullptr, false);

    const bool* trials[] = {&r.windowedModeOk[0],   &r.windowedModeOk[1],   &r.windowedModeOk[2],
                            &r.fullscreenModeOk[0], &r.fullscreenModeOk[1], &r.fullscreenModeOk[2]};
    for (size_t i = 0; !IsEndOfLabels(kGameModeLabels[i]); ++i) {
        const GameModeResult result = GameModeResultFor(r, *trials[i]);
        addRow(Widen(kGameModeLabels[i]).c_str(), GameModeText(result), result == GameModeResult::Ng);
    }

    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    m_list.SetColumnWidth(1, LVSCW_AUTOSIZE);

    verdictText = AfxLoadString(anyMarked ? IDS_VERDICT_NG : IDS_VERDICT_OK);
    UpdateData(FALSE);
}

// The list asks for every item before drawing it; marked items get red text
// in both columns, everything else keeps the list's own colours.
void CCheckerDlg::OnCustomDrawList(NMHDR* notify, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(notify);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        if (draw->nmcd.lItemlParam == 1)
            draw->clrText = RGB(255, 0, 0);
        *result = CDRF_DODEFAULT;
        return;
    default:
        *result = CDRF_DODEFAULT;
        return;
    }
}
