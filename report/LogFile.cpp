// The log file: the findings of the check run as a fixed 23-line report.
// This file is compiled with a Shift_JIS execution character set, so its
// narrow literals are the bytes that reach the disk.
#include <cstdio>
#include <memory>

#include "report/GameModeRule.h"
#include "report/LogWriter.h"
#include "ui/CheckerDlg.h"

namespace {

const char kLogFileName[] = "output.log";

// The resolution labels of both game-mode sections, in GameModes order; each
// pads its value to byte 25 of the line.
const char* const kResolutionLabels[GameModeCount] = {
    "     640*480            ",
    "     800*600            ",
    "    1024*768            ",
};

const char* ResultWord(const CheckResults& results, bool trialOk)
{
    switch (GameModeResultFor(results, trialOk)) {
    case GameModeResult::Ok:
        return "OK";
    case GameModeResult::Ng:
        return "NG";
    case GameModeResult::Unknown:
        break;
    }
    return "不明";
}

struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

} // namespace

void CCheckerDlg::WriteLogFile()
{
    // Text mode: every "\n" reaches the disk as CR LF.
    Stream stream(std::fopen(kLogFileName, "wt"));
    if (!stream)
        return;

    const CheckResults& r = m_results;
    char vertexShader[256];
    std::snprintf(vertexShader, sizeof vertexShader, "%d.%d", r.vertexShaderMajor, r.vertexShaderMinor);
    char pixelShader[256];
    std::snprintf(pixelShader, sizeof pixelShader, "%d.%d", r.pixelShaderMajor, r.pixelShaderMinor);

    FILE* out = stream.get();
    CLogWriter log;
    log.WriteLine(out, "");
    log.WriteLine(out, "****************************");
    log.WriteLine(out, "  Tarnix Checker");
    log.WriteLine(out, "****************************");
    log.WriteLine(out, "");
    log.WriteLine(out, " = 環境情報 = ");
    log.WriteLine(out, "");
    log.WriteText(out, "  DirectXのバージョン   ");
    log.WriteLine(out, r.dxVersionText);
    log.WriteText(out, "  頂点シェーダ          ");
    log.WriteLine(out, vertexShader);
    log.WriteText(out, "  ピクセルシェーダ      ");
    log.WriteLine(out, pixelShader);
    log.WriteLine(out, "");
    log.WriteLine(out, "");
    log.WriteLine(out, " = 動作可能なゲームモード = ");
    log.WriteLine(out, "");
    log.WriteLine(out, "  WindowMode");
    for (size_t i = 0; i < GameModeCount; ++i) {
        log.WriteText(out, kResolutionLabels[i]);
        log.WriteLine(out, ResultWord(r, r.windowedModeOk[i]));
    }
    log.WriteLine(out, "");
    log.WriteLine(out, "  FullScreen");
    for (size_t i = 0; i < GameModeCount; ++i) {
        log.WriteText(out, kResolutionLabels[i]);
        log.WriteLine(out, ResultWord(r, r.fullscreenModeOk[i]));
    }

    // Most of the report sits in the stream's buffer until the close, so a
    // full disk usually shows only there. A report cut short is not a report:
    // remove it and do not claim success.
    const bool written = std::ferror(out) == 0;
    const bool closed = std::fclose(stream.release()) == 0;
    if (!written || !closed) {
        std::remove(kLogFileName);
        return;
    }

    MessageBox(L"ログファイル output.log を作成しました。", L"", MB_OK);
}
