// The diagnostics provider asked on a thread of its own while the start-up
// question is up, in a real modal run of the main dialog: a provider that
// takes its time, one that fails and one that never answers, each with the
// findings it must give, and the order against the question and the survey.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "checks/CheckHooks.h"
#include "framework/Handle.h"
#include "tests/support/DialogHarness.h"
#include "tests/version/FakeDxDiag.h"
#include "tests/version/TestLibraries.h"

namespace {

// A manual-reset event: set once, seen by every later wait.
class Signal {
public:
    void Set() { ::SetEvent(m_event.get()); }
    bool WaitFor(DWORD ms) const { return ::WaitForSingleObject(m_event.get(), ms) == WAIT_OBJECT_0; }
    bool IsSet() const { return WaitFor(0); }

private:
    CHandle m_event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// Long enough for any busy machine to show a message box; the waits below
// that use it end as soon as what they wait for happens.
constexpr DWORD kEventTimeoutMs = 20000;

enum class Provider {
    // Initialize begins while the question is up, and returns only a while
    // after the question was answered.
    AnswersLate,
    // Initialize fails at once.
    FailsToInitialize,
    // Initialize never returns.
    NeverAnswers,
};

// What the provider and the run did, seen from both threads. Allocated
// for good: a provider that never answers keeps using it until the process
// ends, after the test that made it is over.
struct Observed {
    Signal began;        // Initialize began
    Signal questionSeen; // the test saw the question (or the message) up
    Signal returned;     // Initialize is about to return
    Signal never;        // never set
    std::atomic<DWORD> providerThread{0};
    // At the survey's first step, or at the version detection without
    // Direct3D: whether Initialize had returned by then.
    std::atomic<bool> returnedBeforeSurvey{false};
    std::atomic<bool> surveyReached{false};
};

FakeDxDiagAnswers AnswersFor(Provider provider, Observed& seen)
{
    FakeDxDiagAnswers answers;
    if (provider == Provider::FailsToInitialize)
        answers.initialize = E_FAIL;
    answers.whileInitializing = [provider, &seen] {
        seen.providerThread = ::GetCurrentThreadId();
        seen.began.Set();
        if (provider == Provider::NeverAnswers) {
            seen.never.WaitFor(INFINITE);
            return;
        }
        if (provider == Provider::AnswersLate) {
            // Held until the box is up, then busy for a moment after it is
            // answered, so that a run that does not wait for it is seen to
            // reach the survey first.
            seen.questionSeen.WaitFor(kEventTimeoutMs);
            ::Sleep(500);
        }
        seen.returned.Set();
    };
    return answers;
}

ComPtr<IDirect3D9> CreateNothing(UINT)
{
    return {};
}

struct Case {
    const char* name;
    Provider provider;
    bool direct3d;
    DWORD boundMs;
    const char* dxVersionText;
};

const Case kCases[] = {
    // The provider's own answer, 9.0c: the run waited for it.
    {"LateAfterTheQuestion", Provider::AnswersLate, true, kDxDiagAnswerBoundMs, "9.0c"},
    {"LateAfterTheNoDirect3DMessage", Provider::AnswersLate, false, kDxDiagAnswerBoundMs, "9.0c"},
    // The file route's answer, 9.0 from d3d9.dll.
    {"FailsToInitialize", Provider::FailsToInitialize, true, kDxDiagAnswerBoundMs, "9.0"},
    {"NeverAnswers", Provider::NeverAnswers, true, 1500, "9.0"},
    {"NeverAnswersWithoutDirect3D", Provider::NeverAnswers, false, 1500, "9.0"},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ProviderBesideQuestion : public ::testing::TestWithParam<Case> {};

TEST_P(ProviderBesideQuestion, GivesTheFindingsAndNeverRunsBesideTheSurvey)
{
    const Case& c = GetParam();
    auto* seen = new Observed; // see Observed
    auto* fake = new FakeDxDiag(AnswersFor(c.provider, *seen));
    FakeSystemDirectory system;
    system.Place(L"d3d9.dll", L"5.3.1.904");

    CCheckerDlg dlg;
    if (!c.direct3d)
        dlg.Hooks().createDirect3D = &CreateNothing;
    dlg.Hooks().dxSources.createProvider = fake->Seam();
    dlg.Hooks().dxSources.systemDirectory = system.Seam();
    dlg.Hooks().dxDiagBoundMs = c.boundMs;
    const char* firstStepAfterAnswer = c.direct3d ? "QueryHalCaps" : "DetectDirectXVersion";
    dlg.Hooks().onStep = [&](const char* step) {
        if (std::string(step) != firstStepAfterAnswer || seen->surveyReached)
            return;
        seen->surveyReached = true;
        seen->returnedBeforeSurvey = seen->returned.IsSet();
    };

    bool beganWhileUp = false;
    DialogScript script;
    script.answers = {c.direct3d ? IDNO : IDOK};
    script.onBox = [&](const MessageBoxInfo&) {
        // The provider is at work while the player reads the box.
        beganWhileUp = seen->began.WaitFor(kEventTimeoutMs);
        seen->questionSeen.Set();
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
    EXPECT_TRUE(beganWhileUp) << "the provider was not asked while the box was up";
    EXPECT_NE(seen->providerThread.load(), ::GetCurrentThreadId()) << "asked on the dialog's thread";
    EXPECT_STREQ(dlg.Results().dxVersionText, c.dxVersionText);
    if (c.provider == Provider::NeverAnswers) {
        // Given up at the bound, not before it and not long after it; the
        // provider is still inside Initialize, and stays there until the
        // program ends without waiting for it.
        EXPECT_GE(shownAt - startedAt, c.boundMs);
        EXPECT_LT(shownAt - startedAt, c.boundMs + 15000u);
        EXPECT_FALSE(seen->returned.IsSet());
        return;
    }
    EXPECT_TRUE(seen->returnedBeforeSurvey)
        << "the provider was still at work when " << firstStepAfterAnswer << " began";
    // Asked once, in a single-threaded apartment of its own thread, and
    // every object given back there.
    const std::vector<std::string>& calls = fake->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "provider.Initialize"), 1);
    EXPECT_EQ(fake->ApartmentResult(), S_OK);
    // The process's first single-threaded apartment is its main one.
    EXPECT_TRUE(fake->Apartment() == APTTYPE_STA || fake->Apartment() == APTTYPE_MAINSTA) << fake->Apartment();
    EXPECT_EQ(fake->Outstanding(), 0);
    EXPECT_TRUE(fake->ReleasedOutsideCom().empty());
    delete fake;
    delete seen;
}

INSTANTIATE_TEST_SUITE_P(Providers, ProviderBesideQuestion, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
