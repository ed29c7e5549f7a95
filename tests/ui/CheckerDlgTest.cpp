// The main dialog as a real modal window: what it shows once up, how it ends,
// and its log button held and released. The dialog object lies above 4 GB,
// where 64-bit Windows puts it; the log button's run also has its stack
// there, where the buttons' faces are drawn from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "resource.h"
#include "tests/support/DialogHarness.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/HighMemory.h"
#include "tests/support/Pixels.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowHelpers.h"

namespace {

// The lambda runs on the harness's second thread and leaves its findings in locals. RunDialog
// joins that thread before it returns, so the checks below read finished values.
TEST(CheckerDlgWindow, ShowsTheToolsTitleAndIconAndKeepsTheCancelButtonHidden)
{
    // Declared before the object that takes it as an argument, so it is destroyed after that
    // object.
    const LowMemoryReservation low;
    const HighObject<CCheckerDlg> dlg(low, "the main dialog");
    if (kHasHighMemory) {
        ASSERT_TRUE(AboveFourGigabytes(dlg.get(), "the main dialog"));
    }
    std::wstring title;
    HICON dragIcon = nullptr;
    HICON windowIcon = nullptr;
    // Starts as TRUE so that the final check can pass only if the lambda has really asked the
    // window.
    BOOL cancelVisible = TRUE;
    const DialogRun run = RunDialog(*dlg, [&](HWND dialog, DWORD) {
        wchar_t text[64] = {};
        ::GetWindowTextW(dialog, text, 64);
        title = text;
        dragIcon = reinterpret_cast<HICON>(::SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0));
        windowIcon = reinterpret_cast<HICON>(::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0));
        cancelVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });

    ASSERT_TRUE(run.shown);
    EXPECT_EQ(title, kTitle);
    EXPECT_NE(dragIcon, nullptr);
    EXPECT_EQ(dragIcon, windowIcon) << "dragging the minimised window shows the window's own icon";
    EXPECT_FALSE(cancelVisible);
}

// Where the dialog opens: in the middle of the work area, the screen less the
// taskbar. A player's taskbar may stand at the left or top edge, where the
// work area does not start at (0, 0). This Wine cannot move it there: after
// SPI_SETWORKAREA its monitor still reports the whole screen as its work area
// (rcWork), so the work area is handed to the dialog here, as its monitor
// would hand it.
class CheckerDlgInWorkArea : public CCheckerDlg {
public:
    explicit CheckerDlgInWorkArea(const RECT& area) : m_area(area) {}

protected:
    RECT CentringArea() const override { return m_area; }

private:
    RECT m_area;
};

struct WorkAreaCase {
    const char* name;
    RECT area;
};

// Beside a 1280 x 1024 screen's taskbar at each edge, and the screen's corner
// at an odd place, as a second monitor's may be.
const WorkAreaCase kWorkAreas[] = {
    {"TaskbarAtTheLeft", {62, 0, 1280, 1024}},
    {"TaskbarAtTheTop", {0, 40, 1280, 1024}},
    {"TaskbarAtTheRight", {0, 0, 1218, 1024}},
    {"TaskbarAtTheBottom", {0, 0, 1280, 984}},
    {"OffsetMonitor", {-1003, 217, -3, 985}},
};

void PrintTo(const WorkAreaCase& c, std::ostream* os)
{
    *os << c.name;
}

// The middle of `window` lies in the middle of `area`, to the pixel that an
// odd difference of their sizes leaves.
void ExpectCentred(const RECT& window, const RECT& area)
{
    EXPECT_LE(std::abs((window.left + window.right) - (area.left + area.right)), 1)
        << "window " << window.left << ".." << window.right << ", area " << area.left << ".." << area.right;
    EXPECT_LE(std::abs((window.top + window.bottom) - (area.top + area.bottom)), 1)
        << "window " << window.top << ".." << window.bottom << ", area " << area.top << ".." << area.bottom;
}

class CheckerDlgPlacement : public ::testing::TestWithParam<WorkAreaCase> {};

TEST_P(CheckerDlgPlacement, OpensInTheMiddleOfTheWorkArea)
{
    CheckerDlgInWorkArea dlg(GetParam().area);
    RECT window{};
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD) {
        ::GetWindowRect(dialog, &window);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);
    ExpectCentred(window, GetParam().area);
}

INSTANTIATE_TEST_SUITE_P(EachWorkArea, CheckerDlgPlacement, ::testing::ValuesIn(kWorkAreas),
                         [](const ::testing::TestParamInfo<WorkAreaCase>& info) { return std::string(info.param.name); });

// Left to itself, the dialog takes its monitor's work area.
TEST(CheckerDlgWindow, OpensInTheMiddleOfItsMonitorsWorkArea)
{
    CCheckerDlg dlg;
    RECT window{};
    MONITORINFO monitor{sizeof monitor};
    const DialogRun run = RunDialog(dlg, [&](HWND dialog, DWORD) {
        ::GetWindowRect(dialog, &window);
        ::GetMonitorInfoW(::MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(run.shown);
    ExpectCentred(window, monitor.rcWork);
}

// Each way out, and whether the verdict control's text is read back.
struct CloseCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing. Both of them
    // ignore the thread id.
    void (*close)(HWND dialog, DWORD uiThread);
    INT_PTR result;
    bool readsBack;
};

// The messages are posted, not sent, so the acting thread does not wait inside the closing it
// starts. SC_CLOSE ends in the dialog's default close handling, which reports IDCANCEL just as
// Escape does.
const CloseCase kCloseCases[] = {
    {"ExitButton", [](HWND dialog, DWORD) { ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); }, IDOK, true},
    {"Escape", &PressEscape, IDCANCEL, false},
    {"CloseBox", [](HWND dialog, DWORD) { ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL, false},
};

class CheckerDlgClosing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CheckerDlgClosing, EndsTheDialogWithItsResult)
{
    const CloseCase& c = GetParam();
    const std::wstring typed = L"typed into the verdict";
    const LowMemoryReservation low;
    const HighObject<CCheckerDlg> dlg(low, "the main dialog");
    if (kHasHighMemory) {
        ASSERT_TRUE(AboveFourGigabytes(dlg.get(), "the main dialog"));
    }
    const DialogRun run = RunDialog(*dlg, [&](HWND dialog, DWORD uiThread) {
        ::SetDlgItemTextW(dialog, IDC_VERDICT, typed.c_str());
        // Setting the text sends a message and returns once the control has it, so the typed text
        // is in place before any way out begins.
        c.close(dialog, uiThread);
    });

    ASSERT_TRUE(run.shown);
    EXPECT_FALSE(run.leftOpen);
    EXPECT_EQ(run.result, c.result);
    // Compares two truth values: after the exit button the member must equal the typed text, and
    // after Escape or the close box it must not.
    EXPECT_EQ(dlg->VerdictText() == typed, c.readsBack)
        << "verdictText: " << ::testing::PrintToString(dlg->VerdictText());
}

// The case name becomes the last part of the test name, as in
// EachWayOut/CheckerDlgClosing.EndsTheDialogWithItsResult/Escape, so names must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(EachWayOut, CheckerDlgClosing, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// The outermost and inner edge lines of a button, left and right, halfway down.
struct Edges {
    COLORREF outerLeft, innerLeft, innerRight, outerRight;
    bool operator==(const Edges&) const = default;
};

// Lets gtest print the four colours when a comparison fails. COLORREF keeps red in the lowest
// byte, so pure red comes out as ff.
std::ostream& operator<<(std::ostream& out, const Edges& e)
{
    return out << std::hex << "{" << e.outerLeft << ", " << e.innerLeft << ", " << e.innerRight << ", " << e.outerRight
               << "}";
}

Edges ReadEdges(HWND button)
{
    const Pixels p = CaptureClient(button);
    // Two columns are read from each side. At width 75 these are 0, 1, 73 and 74, but at width 3
    // column 1 would be read twice, so narrower captures give all zeros.
    if (p.width < 4)
        return {};
    const int y = p.height / 2;
    return {p.At(0, y), p.At(1, y), p.At(p.width - 2, y), p.At(p.width - 1, y)};
}

const Edges kRaised = {::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW),
                       ::GetSysColor(COLOR_3DDKSHADOW)};
// The raised look with its sides exchanged: the pair of colours on the right there stands on the
// left here, in the same left-to-right order, and the other way round.
const Edges kSunken = {::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT),
                       ::GetSysColor(COLOR_3DHILIGHT)};

TEST(CheckerDlgLogButton, SinksWhileHeldRisesAndWritesTheLogWhenReleasedAgainAndAgain)
{
    TempDir folder(true);
    const LowMemoryReservation low;
    const HighObject<CCheckerDlg> dlg(low, "the main dialog");
    if (kHasHighMemory) {
        ASSERT_TRUE(AboveFourGigabytes(dlg.get(), "the main dialog"));
    }
    struct Press {
        Edges held, released;
        bool stillOpen;
        bool logWritten;
    } presses[2] = {};
    Edges before{};
    BOOL cancelVisible = TRUE;
    DialogRun run;
    RunOnHighStack(low, [&] {
        const int onTheStack = 0;
        if (kHasHighMemory) {
            ASSERT_TRUE(AboveFourGigabytes(&onTheStack, "the dialog thread's stack"));
        }
        run = RunDialog(*dlg, [&](HWND dialog, DWORD) {
            HWND button = ::GetDlgItem(dialog, IDC_LOG_BUTTON);
            RECT r{};
            ::GetClientRect(button, &r);
            const LPARAM centre = MAKELPARAM(r.right / 2, r.bottom / 2);
            Repaint(dialog);
            before = ReadEdges(button);
            for (Press& press : presses) {
                ::DeleteFileW(folder.File(L"output.log").c_str());
                // Each face is read once the dialog's thread has handled all
                // that the press or the release set going: the release's
                // repaint, and after the confirmation the dialog taking the
                // focus back, whose redraw of the button could otherwise be
                // read half done (the picture drawn, the edge not yet).
                ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
                WaitUntilHandled(dialog);
                press.held = ReadEdges(button);
                // Returns once the confirmation has been answered.
                ::SendMessageW(button, WM_LBUTTONUP, 0, centre);
                WaitUntilHandled(dialog);
                press.released = ReadEdges(button);
                press.stillOpen = ::IsWindowVisible(dialog) != FALSE;
                press.logWritten = FileExists(folder.File(L"output.log"));
            }
            cancelVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL));
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    });

    ASSERT_TRUE(run.shown);
    EXPECT_EQ(before, kRaised);
    for (const Press& press : presses) {
        EXPECT_EQ(press.held, kSunken);
        EXPECT_EQ(press.released, kRaised);
        EXPECT_TRUE(press.stillOpen);
        EXPECT_TRUE(press.logWritten);
    }
    // The start-up question, then one confirmation per press.
    EXPECT_EQ(run.boxes.size(), 3u);
    EXPECT_FALSE(cancelVisible);
    EXPECT_FALSE(run.leftOpen);
}

} // namespace
