// Compiled with the Shift_JIS execution character set: the narrow literals
// here are the bytes the log must hold.
#include "tests/e2e/Expectations.h"

namespace {

const char* Word(GameWord word)
{
    switch (word) {
    case GameWord::Ok:
        return "OK";
    case GameWord::Ng:
        return "NG";
    case GameWord::Unknown:
        break;
    }
    // Unknown breaks out of the switch to here, so every path returns a word.
    return "不明";
}

} // namespace

std::string ExpectedLog(const Findings& f)
{
    const std::string word = Word(f.gameModes);
    // Values line up at byte 24 of their line, with each Japanese character taking two bytes: 2
    // spaces, 14 bytes of "DirectX" and the kana after it would fall short, so the padding differs
    // from label to label. The std::string around some labels is needed because two char pointers
    // cannot be added.
    const std::string lines[] = {
        "",
        "****************************",
        "  Tarnix Checker",
        "****************************",
        "",
        " = 環境情報 = ",
        "",
        std::string("  DirectXのバージョン   ") + f.directX,
        std::string("  頂点シェーダ          ") + f.vertexShader,
        std::string("  ピクセルシェーダ      ") + f.pixelShader,
        "",
        "",
        " = 動作可能なゲームモード = ",
        "",
        "  WindowMode",
        "     640*480            " + word,
        "     800*600            " + word,
        "    1024*768            " + word,
        "",
        "  FullScreen",
        "     640*480            " + word,
        "     800*600            " + word,
        "    1024*768            " + word,
    };
    std::string log;
    // The last line gets its CR LF too, so the log ends with a line break.
    for (const std::string& line : lines)
        log += line + "\r\n";
    return log;
}
