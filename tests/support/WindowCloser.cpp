/*
 * Dismisses a dialog from a second thread while the test's own thread can be busy in the dialog's
 * message loop. The thread polls until it finds a match, records it, posts the command once and
 * ends; the destructor stops and joins it whether or not a dialog came.
 */
#include "tests/support/WindowCloser.h"

#include "framework/WinApp.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/WindowHelpers.h"

namespace {
HWND FindDialogToClose(const std::wstring& title)
{
    return FindVisibleWindow(::GetCurrentProcessId(), [&](HWND hWnd) {
        // With a title the class is not looked at, so any visible top-level window of that title
        // matches.
        if (!title.empty())
            return WindowText(hWnd) == title;
        return WindowClassName(hWnd) == L"#32770" && !IsMessageBox(hWnd);
    });
}
} // namespace

WindowCloser::WindowCloser(std::wstring title, int command)
{
    // See MessageBoxWatcher: comctl32 is loaded before the thread starts.
    AfxInitCommonControls();
    m_thread = std::thread([this, title = std::move(title), command] {
        while (!m_stop) {
            HWND hWnd = FindDialogToClose(title);
            if (hWnd != nullptr) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_closedTitle = WindowText(hWnd);
                }
                // Stored after the title, so whoever sees a non-null handle also finds the title
                // filled in.
                m_closed = hWnd;
                ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
                return;
            }
            ::Sleep(10);
        }
    });
}

WindowCloser::~WindowCloser()
{
    m_stop = true;
    m_thread.join();
}

std::wstring WindowCloser::ClosedTitle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closedTitle;
}
