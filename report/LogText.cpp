// The log's texts. This file is compiled with a Shift_JIS execution character
// set, so its narrow literals are the bytes that reach the disk. It includes
// only the findings and the reports' rules: a Japanese narrow literal in a
// header of the user interface must never end up here.
#include "report/LogText.h"

#include <cstdio>

#include "report/VersionText.h"

namespace {

// Every value starts at byte 25 of its line.
const char kDirectXLabel[] = "  DirectXのバージョン   ";
const char kVertexShaderLabel[] = "  頂点シェーダ          ";
const char kPixelShaderLabel[] = "  ピクセルシェーダ      ";

// "     640*480            ": the resolution right-aligned in 12 bytes,
// then padded to the value's column.
std::string ResolutionLabel(const GameMode& mode)
{
    char label[256];
    std::snprintf(label, sizeof label, "%12s%12s", ResolutionText(mode).c_str(), "");
    return label;
}

} // namespace

ResultWord ResultWordFor(GameModeResult result)
{
    switch (result) {
    case GameModeResult::Ok:
        return {"OK", L"OK"};
    case GameModeResult::Ng:
        return {"NG", L"NG"};
    case GameModeResult::Unknown:
        break;
    }
    return {"不明", L"不明"};
}

std::vector<LogLine> LogLines(const CheckResults& r)
{
    std::vector<LogLine> lines = {
        {"", ""},
        {"****************************", ""},
        {"  Tarnix Checker", ""},
        {"****************************", ""},
        {"", ""},
        {" = 環境情報 = ", ""},
        {"", ""},
        {kDirectXLabel, r.dxVersionText},
        {kVertexShaderLabel, VersionText(r.vertexShaderMajor, r.vertexShaderMinor)},
        {kPixelShaderLabel, VersionText(r.pixelShaderMajor, r.pixelShaderMinor)},
        {"", ""},
        {"", ""},
        {" = 動作可能なゲームモード = ", ""},
        {"", ""},
    };
    // A section per window mode, an empty line between two.
    const WindowMode* section = nullptr;
    for (const GameModeFinding& finding : GameModeFindings(r)) {
        if (finding.windowMode != section) {
            if (section != nullptr)
                lines.push_back({"", ""});
            section = finding.windowMode;
            lines.push_back({std::string("  ") + section->name, ""});
        }
        lines.push_back({ResolutionLabel(finding.mode), ResultWordFor(finding.result).shiftJis});
    }
    return lines;
}
