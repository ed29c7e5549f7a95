#pragma once

// The texts a player sees, written out once for every test that checks them.
// They are spelled here on purpose instead of taken from the product's
// resources or tables: a test that read them from the product would agree
// with any mistake in it.

inline constexpr wchar_t kTitle[] = L"Tarnix Checker";
inline constexpr wchar_t kQuestion[] =
    L"ゲームが動作可能なモードをチェックします。\n環境によって数分程度、画面が暗くなることがあります。\n\n"
    L"このチェックを行いますか？\n\n（通常は『はい』を選択して下さい。『いいえ』の場合、簡易チェックになります。）";
inline constexpr wchar_t kQuestionCaption[] = L" 注意";
inline constexpr wchar_t kNoDirectX[] = L"最新のDirectXがインストールされていません。";
inline constexpr wchar_t kLogWritten[] = L"ログファイル output.log を作成しました。";
inline constexpr wchar_t kVerdictRuns[] = L"\nTarnix Trial は\n問題なく動作します。";
inline constexpr wchar_t kVerdictFails[] =
    L"\nご利用の環境では、\nTarnix Trial を\n動作させることができません。\n問題がある項目は、\n赤く表示されます。";
inline constexpr wchar_t kLogButton[] = L"ログ出力";
inline constexpr wchar_t kExitButton[] = L"終了";

// The labels of the result list's twelve rows, top to bottom.
inline constexpr int kResultRows = 12;
inline constexpr const wchar_t* kRowLabels[kResultRows] = {
    L" = 環境情報 = ",
    L"DirectXのバージョン",
    L"頂点シェーダ",
    L"ピクセルシェーダ",
    L" ",
    L" = 動作可能なゲームモード = ",
    L"WindowMode 640*480",
    L"WindowMode 800*600",
    L"WindowMode 1024*768",
    L"FullScreen 640*480",
    L"FullScreen 800*600",
    L"FullScreen 1024*768",
};
