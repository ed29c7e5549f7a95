// The check run inside a real modal dialog: the start-up question as a real
// message box, answered from outside, and the order of the steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource.h"
#include "tests/support/DirectXSources.h"
#include "tests/support/FakeDirect3D9.h"
#include "tests/support/MessageBoxWatcher.h"
#include "ui/CheckerDlg.h"

namespace {

FakeDirect3D9* g_fake = nullptr;

IDirect3D9* CreateFake(UINT sdkVersion)
{
    EXPECT_EQ(sdkVersion, 31u);
    g_fake->AddRef();
    return g_fake;
}

IDirect3D9* CreateNothing(UINT)
{
    return nullptr;
}

struct RunRecord {
    std::vector<std::string> steps;
    std::vector<MessageBoxInfo> boxes;
    std::wstring title;
    CheckMode modeWhileAsking = -1;
    INT_PTR modalResult = 0;
};

// Runs a CCheckerDlg modally, answers its message boxes with `answers`, and
// closes it with Escape once it shows.
RunRecord RunDialog(CCheckerDlg& dlg, std::vector<int> answers)
{
    RunRecord record;
    dlg.Hooks().onStep = [&](const char* step) { record.steps.push_back(step); };
    dlg.Hooks().dxSources = NoDirectXSources();
    {
        MessageBoxWatcher watcher(std::move(answers),
                                  [&](const MessageBoxInfo&) { record.modeWhileAsking = dlg.Results().checkMode; });
        WindowCloser closer;
        record.modalResult = dlg.DoModal();
        record.boxes = watcher.Seen();
        record.title = closer.ClosedTitle();
    }
    return record;
}

const std::vector<std::string> kSurvey = {"QueryHalCaps", "QueryDesktopMode", "CollectBackBufferFormats",
                                          "FindLargestDisplayMode", "CollectDepthFormats"};

std::vector<std::string> ExpectedRun(bool full)
{
    std::vector<std::string> steps = {"InitResults", "Direct3DCreate9", "AskCheckMode"};
    steps.insert(steps.end(), kSurvey.begin(), kSurvey.end());
    if (full)
        steps.push_back("TryGameModes");
    steps.insert(steps.end(), {"RecordShaderVersions", "DetectDirectXVersion", "FillResultTable"});
    return steps;
}

class CheckRun : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { g_fake = &m_fake; }
    void TearDown() override { g_fake = nullptr; }
    FakeDirect3D9 m_fake;
};

TEST_P(CheckRun, AsksTheQuestionThenRunsTheStepsInOrder)
{
    const int answer = GetParam();
    CCheckerDlg dlg;
    dlg.Hooks().createDirect3D = &CreateFake;
    RunRecord run = RunDialog(dlg, {answer});

    EXPECT_EQ(run.modalResult, IDCANCEL);
    EXPECT_EQ(run.title, L"Tarnix Checker");
    EXPECT_EQ(run.steps, ExpectedRun(answer == IDYES));
    EXPECT_EQ(dlg.Results().checkMode, answer);
    EXPECT_EQ(run.modeWhileAsking, 0) << "checkMode holds 0 until the question is answered";

    ASSERT_EQ(run.boxes.size(), 1u);
    const MessageBoxInfo& question = run.boxes[0];
    EXPECT_EQ(question.caption, L" 注意");
    EXPECT_EQ(question.text, AfxLoadString(IDS_CHECK_QUESTION));
    EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(question.defaultButton, IDYES);

    // The run no longer holds the Direct3D object once it is over.
    EXPECT_FALSE(dlg.Results().direct3d);
    EXPECT_EQ(m_fake.RefCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, CheckRun, ::testing::Values(IDYES, IDNO));

TEST(CheckRunQuestion, TextIsTheStartUpQuestion)
{
    EXPECT_EQ(AfxLoadString(IDS_CHECK_QUESTION),
              L"ゲームが動作可能なモードをチェックします。\n環境によって数分程度、画面が暗くなることがあります。\n\n"
              L"このチェックを行いますか？\n\n（通常は『はい』を選択して下さい。『いいえ』の場合、簡易チェックになります。）");
}

TEST(CheckRunWithoutDirect3D, ShowsTheMessageAndSkipsEverythingThatNeedsIt)
{
    CCheckerDlg dlg;
    dlg.Hooks().createDirect3D = &CreateNothing;
    RunRecord run = RunDialog(dlg, {IDOK});

    EXPECT_EQ(run.modalResult, IDCANCEL);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, L"最新のDirectXがインストールされていません。");
    // No caption of its own: the program file's name stands in.
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    name = name.substr(name.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.find_last_of(L'.'));
    EXPECT_EQ(run.boxes[0].caption, name);
    EXPECT_EQ(run.boxes[0].buttons, (std::vector<int>{IDOK}));

    EXPECT_EQ(run.steps,
              (std::vector<std::string>{"InitResults", "Direct3DCreate9", "DetectDirectXVersion", "FillResultTable"}));
    const CheckResults& r = dlg.Results();
    EXPECT_EQ(r.checkMode, 0);
    EXPECT_EQ(r.vertexShaderMajor, 0);
    EXPECT_EQ(r.pixelShaderMajor, 0);
    EXPECT_TRUE(r.fullscreenBackBufferFormats.IsEmpty());
    EXPECT_TRUE(r.windowedDepthFormats.IsEmpty());
    EXPECT_STREQ(r.dxVersionText, "0.0");
}

TEST(DirectXVersionUnpacking, SplitsMajorMinorAndLetter)
{
    struct Case {
        DWORD packed;
        UINT major, minor, letter;
    } cases[] = {{0x90003, 9, 0, 3}, {0x80102, 8, 1, 2}, {0, 0, 0, 0}, {0x0A0000, 10, 0, 0}, {0xFFFFFFFF, 0xFFFF, 255, 255}};
    for (const Case& c : cases) {
        const DirectXVersion v = UnpackDirectXVersion(c.packed);
        EXPECT_EQ(v.major, c.major) << std::hex << c.packed;
        EXPECT_EQ(v.minor, c.minor) << std::hex << c.packed;
        EXPECT_EQ(v.letterNumber, c.letter) << std::hex << c.packed;
    }
}

} // namespace
