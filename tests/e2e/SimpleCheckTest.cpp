// The simple check, run under a given locale (LANG); the same expectations
// hold under every locale: the tool's texts and log bytes are its own.
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

#include "framework/Handle.h"
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Expectations.h"

namespace {

// No trials: the game-mode rows say "unknown" and nothing is marked.
const GoldenCase& kWineSimpleCheck = GoldenCaseNamed("SimpleCheck");

// Without this the two locale runs could both be the default locale.
TEST(SimpleCheckLocale, WineRunsInTheLocaleItWasGiven)
{
    const char* lang = std::getenv("LANG");
    ASSERT_NE(lang, nullptr);
    const std::string name = lang;
    if (name.rfind("ja_JP", 0) == 0)
        EXPECT_EQ(::GetACP(), 932u);
    else if (name.rfind("en_US", 0) == 0)
        EXPECT_EQ(::GetACP(), 1252u);
    else
        FAIL() << "LANG=" << name << " is neither ja_JP nor en_US";
}

TEST(SimpleCheck, ShowsTheSameTextsAndWritesTheSameBytesTwice)
{
    DriveOptions options = CheckerSession(IDNO);
    options.logPresses = 2;
    const DriveReport r = DriveChecker(options);

    ASSERT_EQ(r.startupBoxes.size(), 1u);
    ExpectQuestion(r.startupBoxes[0]);
    EXPECT_EQ(r.startupBoxes[0].text, kQuestion);
    EXPECT_EQ(r.title, kTitle);
    EXPECT_EQ(r.rows, ExpectedRows(kWineSimpleCheck));
    EXPECT_EQ(r.verdict, kVerdictRuns);
    ASSERT_EQ(r.logBoxes.size(), 2u);
    EXPECT_EQ(r.logBoxes[1].text, kLogWritten);
    // The second press rewrites the file whole.
    EXPECT_EQ(r.logBytes, ExpectedLog(kWineSimpleCheck));
    ExpectCleanEnd(r);
}

// A session on a thread of its own, held open until it is let go; let go and
// joined on every way out of the test, a failed ASSERT's too: a thread left
// joinable would end the program in std::terminate instead of failing the test.
class HeldSession {
public:
    HeldSession(HANDLE release, std::function<void()> run) : m_release(release), m_thread(std::move(run)) {}
    HeldSession(const HeldSession&) = delete;
    HeldSession& operator=(const HeldSession&) = delete;
    ~HeldSession() { LetGo(); }
    // Ends the hold and waits for the session to end.
    void LetGo()
    {
        ::SetEvent(m_release);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    HANDLE m_release;
    std::thread m_thread;
};

// The tool does not look for a running copy: a second start runs beside the
// first, which stays open meanwhile, and each goes its own way.
TEST(SecondCopy, RunsBesideTheFirst)
{
    const CHandle firstShown(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const CHandle secondDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    DriveReport first;
    HeldSession firstCopy(secondDone.get(), [&] {
        DriveOptions options = CheckerSession(IDNO);
        // Open until the second copy is through, whatever the machine's load.
        options.readyEvent = firstShown.get();
        options.endHold = secondDone.get();
        options.holdMs = 90000;
        first = DriveChecker(options);
        ::SetEvent(firstShown.get()); // a first copy that failed lets the test go on, and fail
    });
    ASSERT_EQ(::WaitForSingleObject(firstShown.get(), INFINITE), WAIT_OBJECT_0);
    const DriveReport second = DriveChecker(CheckerSession(IDNO));
    firstCopy.LetGo();
    EXPECT_LT(first.exitMs - first.dialogMs, 90000.0) << "the first copy was not open beside the second";

    for (const DriveReport* r : {&std::as_const(first), &second}) {
        EXPECT_EQ(r->startupBoxes.size(), 1u);
        EXPECT_EQ(r->rows, ExpectedRows(kWineSimpleCheck));
        EXPECT_EQ(r->logBytes, ExpectedLog(kWineSimpleCheck));
        ExpectCleanEnd(*r);
    }
}

class Closing : public ::testing::TestWithParam<CloseBy> {};

TEST_P(Closing, EndsTheProcessWithNoWindowLeft)
{
    DriveOptions options = CheckerSession(IDNO);
    options.logPresses = 0;
    options.closeBy = GetParam();
    options.timeoutMs = 30000;
    ExpectCleanEnd(DriveChecker(options));
}

INSTANTIATE_TEST_SUITE_P(ExitEscapeCloseBox, Closing,
                         ::testing::Values(CloseBy::ExitButton, CloseBy::Escape, CloseBy::CloseBox));

} // namespace
