// Start-up as the program does it: the application object runs the main
// dialog modally as its main window and then returns FALSE.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/CheckerApp.h"
#include "framework/Handle.h"
#include "resource.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/WindowHelpers.h"

namespace {

constexpr wchar_t kRegistryKey[] = L"アプリケーション ウィザードで生成されたローカル アプリケーション";
constexpr UINT kTickMs = 20;

// Called on each tick of the timer below once the main dialog shows; true
// when it is done with the dialog.
std::function<bool(HWND dialog)> g_whileShown;

// A timer of the start-up thread: the dialog's own message loop runs it, so
// what it reads of the application object it reads on the thread that writes
// it, and needs no lock.
void CALLBACK OnTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindCheckerDialog(::GetCurrentProcessId());
    if (dialog == nullptr || !g_whileShown(dialog))
        return;
    ::KillTimer(nullptr, timer);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

struct StartUp {
    BOOL result = TRUE;
    std::vector<MessageBoxInfo> boxes;
};

// Runs the program's InitInstance on this thread with the start-up question
// answered No; `whileShown` looks at the live dialog, which is then closed.
StartUp RunStartUp(std::function<bool(HWND dialog)> whileShown)
{
    // Loading comctl32 while the watcher's thread makes its first user32
    // calls hangs Wine now and then (about one run in three). The program
    // loads it first thing, before any thread of its own can make such
    // calls; loaded once here, InitInstance only counts it up again.
    AfxInitCommonControls();
    g_whileShown = std::move(whileShown);
    StartUp run;
    MessageBoxWatcher watcher({IDNO});
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kTickMs, &OnTick);
    run.result = AfxGetApp()->InitInstance();
    ::KillTimer(nullptr, timer);
    run.boxes = watcher.Seen();
    g_whileShown = nullptr;
    return run;
}

// Visible top-level windows of this process.
int VisibleWindows()
{
    int count = 0;
    FindVisibleWindow(::GetCurrentProcessId(), [&](HWND) {
        ++count;
        return false;
    });
    return count;
}

TEST(CheckerApp, RunsTheDialogAsItsMainWindowThenEndsWithoutALoop)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr) << "the program's one application object";

    bool mainWindowWasDialog = false;
    const StartUp run = RunStartUp([&](HWND dialog) {
        CWnd* main = app->m_pMainWnd;
        mainWindowWasDialog = main != nullptr && main->m_hWnd == dialog && main->IsKindOf(RUNTIME_CLASS(CDialog));
        return true;
    });

    EXPECT_FALSE(run.result);
    EXPECT_TRUE(mainWindowWasDialog);
    EXPECT_EQ(app->m_pMainWnd, nullptr) << "nothing points at the dialog once it is gone";
    EXPECT_EQ(app->m_registryKey, kRegistryKey);
    CRegKey key;
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kRegistryKey).c_str(), 0, KEY_READ,
                              key.put()),
              ERROR_SUCCESS)
        << "nothing is written under the registry key";
}

// The help command, as a menu or F1 would send it to the live dialog: the
// application takes it, and with no help file to open the player sees nothing
// change: the dialog stays, and no window or message box comes up.
TEST(CheckerApp, TakesTheHelpCommand)
{
    bool posted = false;
    int windowsBefore = -1, windowsAfter = -1;
    bool stillShown = false, taken = false;
    const StartUp run = RunStartUp([&](HWND dialog) {
        if (!posted) {
            windowsBefore = VisibleWindows();
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
            posted = true;
            return false;
        }
        // The next tick: a thread's timer fires only once no posted message
        // waits in its queue, so the command has been handled, and a message
        // box that it opened would be up, its loop running this tick.
        windowsAfter = VisibleWindows();
        stillShown = ::IsWindowVisible(dialog) != FALSE;
        LRESULT result = 0;
        taken = AfxGetApp()->OnCmdMsg(ID_HELP, 0, 0, 0, result);
        return true;
    });

    EXPECT_FALSE(run.result);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(stillShown) << "the help command leaves the dialog open";
    EXPECT_GT(windowsBefore, 0);
    EXPECT_EQ(windowsAfter, windowsBefore) << "no new window";
    EXPECT_EQ(run.boxes.size(), 1u) << "the start-up question, and no message box for help";
}

} // namespace
