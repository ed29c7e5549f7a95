// Start-up as the program does it: the application object runs the main
// dialog modally as its main window and then returns FALSE.
#include <gtest/gtest.h>

#include <thread>

#include "app/CheckerApp.h"
#include "resource.h"
#include "tests/support/MessageBoxWatcher.h"

namespace {

constexpr wchar_t kRegistryKey[] = L"アプリケーション ウィザードで生成されたローカル アプリケーション";

TEST(CheckerApp, RunsTheDialogAsItsMainWindowThenEndsWithoutALoop)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr) << "the program's one application object";

    // Loading comctl32 while the helper threads below make their first user32
    // calls hangs Wine now and then (about one run in three); the program
    // itself has no second thread. Loaded once here, InitInstance only counts
    // it up again.
    AfxInitCommonControls();

    bool mainWindowWasDialog = false;
    MessageBoxWatcher watcher({IDNO});
    std::thread closer([&] {
        HWND dialog = WaitForVisibleWindow(L"Tarnix Checker");
        if (dialog == nullptr)
            return;
        CWnd* main = app->m_pMainWnd;
        mainWindowWasDialog = main != nullptr && main->m_hWnd == dialog && main->IsKindOf(RUNTIME_CLASS(CDialog));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const BOOL result = app->InitInstance();
    closer.join();

    EXPECT_FALSE(result);
    EXPECT_TRUE(mainWindowWasDialog);
    EXPECT_EQ(app->m_pMainWnd, nullptr) << "nothing points at the dialog once it is gone";
    EXPECT_EQ(app->m_registryKey, kRegistryKey);
    HKEY key = nullptr;
    EXPECT_NE(
        ::RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kRegistryKey).c_str(), 0, KEY_READ, &key),
        ERROR_SUCCESS)
        << "nothing is written under the registry key";
}

TEST(CheckerApp, TakesTheHelpCommand)
{
    LRESULT result = 0;
    EXPECT_TRUE(AfxGetApp()->OnCmdMsg(ID_HELP, 0, 0, 0, result));
}

} // namespace
