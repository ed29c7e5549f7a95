// The window helpers keep their word when the window's thread is slow or
// stops answering: a hand-over returns only once the work it handed over has
// run, and a wait for a thread that hangs in a paint fails within its bound.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "framework/Handle.h"
#include "tests/support/WindowHelpers.h"

namespace {

// A thread that holds a visible window and answers only the messages sent to
// it, so that a paint stays due until a RedrawWindow from outside sends it.
// A sent paint waits for `release` (10 s at most), as a thread that has stopped
// answering would.
class SendOnlyWindow {
public:
    SendOnlyWindow()
    {
        m_thread = std::thread([this] { Run(); });
        ::WaitForSingleObject(m_created.get(), INFINITE);
    }
    ~SendOnlyWindow()
    {
        ::SetEvent(m_release.get());
        ::SetEvent(m_stop.get());
        m_thread.join();
    }
    HWND Window() const { return m_window; }
    // Lets a paint that waits go on, and any later one through at once.
    void Release() { ::SetEvent(m_release.get()); }
    // A sent paint is waiting for Release.
    bool PaintHeld() const { return m_paintHeld; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<SendOnlyWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (message == WM_PAINT && self != nullptr && ::InSendMessage()) {
            self->m_paintHeld = true;
            ::WaitForSingleObject(self->m_release.get(), 10000);
            self->m_paintHeld = false;
        }
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }

    void Run()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TarnixSendOnlyWindow";
        ::RegisterClassW(&wc);
        m_window = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                     nullptr, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetEvent(m_created.get());
        HANDLE stop = m_stop.get();
        while (::MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        ::DestroyWindow(m_window);
    }

    const CHandle m_created{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const CHandle m_release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const CHandle m_stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> m_paintHeld{false};
    HWND m_window = nullptr;
    std::thread m_thread;
};

// Work that the window's thread has taken up runs to its end before the
// hand-over returns, however long it takes past the bound: it writes into the
// caller's frame. Work that it has not taken up never runs.
TEST(RunOnWindowThread, ReturnsOnlyOnceTheWorkItHandedOverHasRun)
{
    SendOnlyWindow window;
    std::atomic<bool> returned{false};
    std::atomic<bool> ended{false};
    // The work holds the window's thread until the hand-over has returned,
    // up to 1 s: far past the hand-over's bound of 50 ms.
    const bool ran = RunOnWindowThread(
        window.Window(),
        [&] {
            for (int i = 0; i < 100 && !returned; ++i)
                ::Sleep(10);
            ended = true;
        },
        50);
    const bool endedAtReturn = ended;
    returned = true;
    EXPECT_EQ(endedAtReturn, ran) << "the hand-over returned " << ran << " while its work was still running";
    // Once the window's thread answers, nothing of the work is left to run.
    ::SendMessageW(window.Window(), WM_NULL, 0, 0);
    EXPECT_EQ(ended, ran) << "the work ran after the hand-over had said it did not";
}

// A thread that answers a sent message but then hangs in a paint that is due:
// each helper gives up within its bound and says so, while the paint still hangs.
TEST(WaitUntilHandled, FailsWithinItsBoundWhenThePaintDoesNotEnd)
{
    SendOnlyWindow window;
    ::InvalidateRect(window.Window(), nullptr, TRUE);
    const bool answered = WaitUntilHandled(window.Window(), 200);
    const bool heldAtReturn = window.PaintHeld();
    window.Release();
    EXPECT_FALSE(answered) << "it waited for a paint that hung, past its bound";
    EXPECT_TRUE(heldAtReturn) << "it returned only once the paint had ended";
}

TEST(Repaint, FailsWithinItsBoundWhenThePaintDoesNotEnd)
{
    SendOnlyWindow window;
    const bool answered = Repaint(window.Window(), false, 200);
    const bool heldAtReturn = window.PaintHeld();
    window.Release();
    EXPECT_FALSE(answered) << "it waited for a paint that hung, past its bound";
    EXPECT_TRUE(heldAtReturn) << "it returned only once the paint had ended";
}

// A thread that answers: both return once the paints have been drawn.
TEST(WaitUntilHandled, ReturnsOnceTheDuePaintsAreDrawn)
{
    SendOnlyWindow window;
    window.Release();
    ::InvalidateRect(window.Window(), nullptr, TRUE);
    EXPECT_TRUE(WaitUntilHandled(window.Window(), 5000));
    RECT due{};
    EXPECT_FALSE(::GetUpdateRect(window.Window(), &due, FALSE)) << "a paint is still due";
    EXPECT_TRUE(Repaint(window.Window(), true, 5000));
    EXPECT_FALSE(::GetUpdateRect(window.Window(), &due, FALSE)) << "a paint is still due";
}

} // namespace
