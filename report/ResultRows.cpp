// The result list's rows and the verdict, from the findings.
#include "report/ResultRows.h"

#include <windows.h>

#include "framework/WinApp.h"
#include "report/GameModeFindings.h"
#include "report/GameRequirements.h"
#include "report/LogText.h"
#include "report/VersionText.h"
#include "resource.h"

namespace {

// The findings' texts are 8-bit; the list speaks UTF-16.
std::wstring Widen(const std::string& text)
{
    // With -1 as the input length the count includes the terminator, so 1 means empty text and 0 a
    // failed conversion; both give an empty string. "9.0" counts as 4 and is trimmed to 3 below.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

} // namespace

std::vector<ResultRow> ResultRows(const CheckResults& r)
{
    std::vector<ResultRow> rows = {
        {L" = 環境情報 = ", L"", false},
        {L"DirectXのバージョン", Widen(r.dxVersionText), DirectXTooOld(r)},
        {L"頂点シェーダ", Widen(VersionText(r.vertexShaderMajor, r.vertexShaderMinor)), VertexShaderTooOld(r)},
        {L"ピクセルシェーダ", Widen(VersionText(r.pixelShaderMajor, r.pixelShaderMinor)), PixelShaderTooOld(r)},
        {L" ", L"", false},
        {L" = 動作可能なゲームモード = ", L"", false},
    };
    for (const GameModeFinding& finding : GameModeFindings(r)) {
        const std::string label = std::string(finding.windowMode->name) + " " + ResolutionText(finding.mode);
        rows.push_back({Widen(label), ResultWordFor(finding.result).wide, finding.result == GameModeResult::Ng});
    }
    return rows;
}

std::wstring VerdictText(const std::vector<ResultRow>& rows)
{
    // One marked row settles the verdict; an empty list counts as OK.
    for (const ResultRow& row : rows) {
        if (row.marked)
            return AfxLoadString(IDS_VERDICT_NG);
    }
    return AfxLoadString(IDS_VERDICT_OK);
}
