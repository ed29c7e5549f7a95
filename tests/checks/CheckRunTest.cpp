// The check run inside a real modal dialog: the start-up question as a real
// message box, answered from outside, and the order of the steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/CheckHooks.h"
#include "resource.h"
#include "tests/support/DialogHarness.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FakeDirect3D9.h"
#include "tests/support/ProgramPath.h"

namespace {

// Runs a whole CCheckerDlg through RunDialog, with hooks that replace the creation of the Direct3D
// object and report each step by name, and a script that answers the message boxes. RunChecks
// gathers what the hooks saw in a RunRecord, which the tests compare with the expected steps, box
// contents and results. The creation hook reaches the fake through this global pointer, so it must
// be set before the dialog runs and cleared afterwards. The last test needs no dialog and checks
// how a packed DirectX version is split.
FakeDirect3D9* g_fake = nullptr;

ComPtr<IDirect3D9> CreateFake(UINT sdkVersion)
{
    EXPECT_EQ(sdkVersion, 31u);
    // The returned pointer releases one reference, so it gets one of its own; the count is back at
    // 1 once the dialog has let go.
    g_fake->AddRef();
    return ComPtr<IDirect3D9>(g_fake);
}

// An empty pointer stands for a system on which Direct3D cannot be created.
ComPtr<IDirect3D9> CreateNothing(UINT)
{
    return {};
}

struct RunRecord {
    std::vector<std::string> steps;
    DialogRun run;
    // Starts at a value that is neither 0 nor a button id, so a run in which no box appeared
    // cannot pass for an unanswered question.
    CheckMode modeWhileAsking = -1;
    // Whether the record still held Direct3D, and the fake's references, as
    // the version detection started.
    bool heldAtDetection = true;
    ULONG fakeRefsAtDetection = 0;
};

// Runs a CCheckerDlg modally, answers its message boxes with `answers`, and
// closes it once it shows.
RunRecord RunChecks(CCheckerDlg& dlg, std::vector<int> answers)
{
    RunRecord record;
    dlg.Hooks().onStep = [&](const char* step) {
        record.steps.push_back(step);
        // Sampled as the step is reported, because after the run nobody could tell whether the
        // object was released before or after the detection.
        if (std::string(step) == "DetectDirectXVersion") {
            record.heldAtDetection = static_cast<bool>(dlg.Results().direct3d);
            record.fakeRefsAtDetection = g_fake != nullptr ? g_fake->RefCount() : 0;
        }
    };
    DialogScript script;
    script.answers = std::move(answers);
    // Runs while the box is open, before its answer reaches the results.
    script.onBox = [&](const MessageBoxInfo&) { record.modeWhileAsking = dlg.Results().checkMode; };
    record.run = RunDialog(dlg, std::move(script));
    return record;
}

const std::vector<std::string> kSurvey = {"QueryHalCaps", "QueryDesktopMode", "CollectBackBufferFormats",
                                          "FindLargestDisplayMode", "CollectDepthFormats"};

// A Yes run has 12 steps and a No run 11: only TryGameModes, between the survey and the shader
// versions, depends on the answer.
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
    // Tests outside this fixture run without a fake and need the null pointer, which RunChecks
    // tests for.
    void TearDown() override { g_fake = nullptr; }
    FakeDirect3D9 m_fake;
};

TEST_P(CheckRun, AsksTheQuestionThenRunsTheStepsInOrder)
{
    const int answer = GetParam();
    CCheckerDlg dlg;
    dlg.Hooks().createDirect3D = &CreateFake;
    const RunRecord record = RunChecks(dlg, {answer});
    const DialogRun& run = record.run;

    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.title, kTitle);
    EXPECT_EQ(record.steps, ExpectedRun(answer == IDYES));
    // The mode is stored as the button id itself, with no translation.
    EXPECT_EQ(dlg.Results().checkMode, answer);
    EXPECT_EQ(record.modeWhileAsking, 0) << "checkMode holds 0 until the question is answered";

    // An assertion that ends the test, since boxes[0] is read next.
    ASSERT_EQ(run.boxes.size(), 1u);
    const MessageBoxInfo& question = run.boxes[0];
    EXPECT_EQ(question.caption, kQuestionCaption);
    EXPECT_EQ(question.text, AfxLoadString(IDS_CHECK_QUESTION));
    EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(question.defaultButton, IDYES);

    // The Direct3D object is gone before the version detection starts, the
    // slowest step, and stays gone: only the test's own reference is left.
    EXPECT_FALSE(record.heldAtDetection);
    EXPECT_EQ(record.fakeRefsAtDetection, 1u);
    EXPECT_FALSE(dlg.Results().direct3d);
    EXPECT_EQ(m_fake.RefCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, CheckRun, ::testing::Values(IDYES, IDNO));

TEST(CheckRunQuestion, TextIsTheStartUpQuestion)
{
    EXPECT_EQ(AfxLoadString(IDS_CHECK_QUESTION), kQuestion);
}

TEST(CheckRunWithoutDirect3D, ShowsTheMessageAndSkipsEverythingThatNeedsIt)
{
    CCheckerDlg dlg;
    dlg.Hooks().createDirect3D = &CreateNothing;
    const RunRecord record = RunChecks(dlg, {IDOK});
    const DialogRun& run = record.run;

    EXPECT_EQ(run.result, IDCANCEL);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, kNoDirectX);
    // No caption of its own: the program file's name stands in.
    EXPECT_EQ(run.boxes[0].caption, ProgramName());
    EXPECT_EQ(run.boxes[0].buttons, (std::vector<int>{IDOK}));

    // Without the object the question is not asked either, so the error message is the only box.
    EXPECT_EQ(record.steps,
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
    // The upper 16 bits are the major number, bits 8 to 15 the minor and bits 0 to 7 the letter:
    // 0x80102 gives 8, 1 and 2. The last row shows that the major number keeps all 16 bits, 65535,
    // and is not cut to a byte.
    struct Case {
        DWORD packed;
        UINT major, minor, letter;
    } cases[] = {
        {0x90003, 9, 0, 3}, {0x80102, 8, 1, 2}, {0, 0, 0, 0}, {0x0A0000, 10, 0, 0}, {0xFFFFFFFF, 0xFFFF, 255, 255}};
    for (const Case& c : cases) {
        const DirectXVersion v = UnpackDirectXVersion(c.packed);
        EXPECT_EQ(v.major, c.major) << std::hex << c.packed;
        EXPECT_EQ(v.minor, c.minor) << std::hex << c.packed;
        EXPECT_EQ(v.letterNumber, c.letter) << std::hex << c.packed;
    }
}

} // namespace
