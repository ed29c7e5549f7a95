// The diagnostics provider asked in a probe process while the start-up
// question is up, in a real modal run of the main dialog: a provider that
// takes its time, one that fails and one that never answers (each the tests'
// fake inside the tests' probe program), each with the findings it must give,
// the order against the question and the survey, and no probe left
// afterwards.
#include <gtest/gtest.h>

#include <string>

#include "checks/CheckHooks.h"
#include "framework/Handle.h"
#include "tests/support/DialogHarness.h"
#include "tests/version/TestLibraries.h"
#include "tests/version/TestProbe.h"

namespace {

// Long enough for any busy machine to start a process or show a message box;
// the waits below that use it end as soon as what they wait for happens.
constexpr DWORD kEventTimeoutMs = 20000;

ComPtr<IDirect3D9> CreateNothing(UINT)
{
    return {};
}

struct Case {
    const char* name;
    const wchar_t* mode;
    bool direct3d;
    DWORD boundMs;
    const char* dxVersionText;
};

const Case kCases[] = {
    // The provider's own answer, 9.0c: the run waited for it.
    {"LateAfterTheQuestion", L"fake-late", true, kDxDiagAnswerBoundMs, "9.0c"},
    {"LateAfterTheNoDirect3DMessage", L"fake-late", false, kDxDiagAnswerBoundMs, "9.0c"},
    // The file route's answer, 9.0 from d3d9.dll.
    {"FailsToInitialize", L"fake-fails", true, kDxDiagAnswerBoundMs, "9.0"},
    {"NeverAnswers", L"fake-never", true, 1500, "9.0"},
    {"NeverAnswersWithoutDirect3D", L"fake-never", false, 1500, "9.0"},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ProviderBesideQuestion : public ::testing::TestWithParam<Case> {};

TEST_P(ProviderBesideQuestion, GivesTheFindingsAndNeverRunsBesideTheSurvey)
{
    const Case& c = GetParam();
    const TestProbeNames names = NewTestProbeNames();
    NamedSignal began(names.Began());
    NamedSignal returned(names.Returned());
    NamedSignal go(names.Go());
    SetTestProbe(c.mode, names);
    FakeSystemDirectory system;
    system.Place(L"d3d9.dll", L"5.3.1.904");

    CCheckerDlg dlg;
    if (!c.direct3d)
        dlg.Hooks().createDirect3D = &CreateNothing;
    dlg.Hooks().dxSources.systemDirectory = system.Seam();
    dlg.Hooks().dxDiagProbe = TestProbePath();
    dlg.Hooks().dxDiagBoundMs = c.boundMs;
    const char* firstStepAfterAnswer = c.direct3d ? "QueryHalCaps" : "DetectDirectXVersion";
    bool surveyReached = false;
    bool returnedBeforeSurvey = false;
    dlg.Hooks().onStep = [&](const char* step) {
        if (std::string(step) != firstStepAfterAnswer || surveyReached)
            return;
        surveyReached = true;
        returnedBeforeSurvey = returned.IsSet();
    };

    bool beganWhileUp = false;
    DialogScript script;
    script.answers = {c.direct3d ? IDNO : IDOK};
    script.onBox = [&](const MessageBoxInfo&) {
        // The provider is at work while the player reads the box.
        beganWhileUp = began.WaitFor(kEventTimeoutMs);
        go.Set();
    };
    ULONGLONG shownAt = 0;
    script.act = [&](HWND dialog, DWORD) {
        shownAt = ::GetTickCount64();
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    const ULONGLONG startedAt = ::GetTickCount64();
    const DialogRun run = RunDialog(dlg, std::move(script));

    ASSERT_TRUE(run.shown);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_STREQ(dlg.Results().dxVersionText, c.dxVersionText);
    EXPECT_TRUE(beganWhileUp) << "the provider was not asked while the box was up";
    EXPECT_EQ(ProbesLeft(kEventTimeoutMs), "") << "the probe still runs";
    if (std::wstring(c.mode) == L"fake-never") {
        // Given up at the bound, not before it and not long after it.
        EXPECT_GE(shownAt - startedAt, c.boundMs);
        EXPECT_LT(shownAt - startedAt, c.boundMs + 15000u);
        EXPECT_FALSE(returned.IsSet());
        return;
    }
    EXPECT_TRUE(returnedBeforeSurvey) << "the provider was still at work when " << firstStepAfterAnswer << " began";
}

INSTANTIATE_TEST_SUITE_P(Providers, ProviderBesideQuestion, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
