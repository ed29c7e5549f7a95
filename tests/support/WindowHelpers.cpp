#include "tests/support/WindowHelpers.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/Handle.h"
#include "resource.h"
#include "tests/support/Text.h"

std::wstring WindowText(HWND hWnd)
{
    // Zero-filled, so a window that does not answer within five seconds reads as empty text;
    // longer text is cut to 2047 characters.
    wchar_t buffer[2048] = {};
    // Not SMTO_ABORTIFHUNG: a window that shows at the end of a long
    // initialisation has not looked at its messages for as long, and would be
    // refused at once instead of answering a moment later.
    ::SendMessageTimeoutW(hWnd, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer),
                          SMTO_NORMAL, 5000, nullptr);
    return buffer;
}

std::wstring WindowClassName(HWND hWnd)
{
    wchar_t name[64] = {};
    ::GetClassNameW(hWnd, name, 64);
    return name;
}

namespace {
struct Redraw {
    HWND window;
    UINT flags;
};

DWORD WINAPI RedrawOnThread(void* parameter)
{
    const std::unique_ptr<Redraw> redraw(static_cast<Redraw*>(parameter));
    return ::RedrawWindow(redraw->window, nullptr, nullptr, redraw->flags);
}

// RedrawWindow with RDW_UPDATENOW sends the due paints to the window's thread
// and waits for each without a bound. For a window of another thread it runs
// on a thread of its own, waited for up to `timeoutMs`; one that has not
// returned by then is left to return once the window's thread answers or
// ends, and holds nothing of the caller's.
bool RedrawWithin(HWND window, UINT flags, DWORD timeoutMs)
{
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        return ::RedrawWindow(window, nullptr, nullptr, flags) != FALSE;
    auto redraw = std::make_unique<Redraw>(Redraw{window, flags});
    const CHandle thread(::CreateThread(nullptr, 0, &RedrawOnThread, redraw.get(), 0, nullptr));
    if (!thread)
        return false;
    redraw.release(); // the thread's now
    DWORD drawn = FALSE;
    return ::WaitForSingleObject(thread.get(), timeoutMs) == WAIT_OBJECT_0 &&
           ::GetExitCodeThread(thread.get(), &drawn) && drawn != FALSE;
}

// A message sent to the thread is handled once it is back in its queue,
// where a paint or a message that was under way has ended.
bool RoundTrip(HWND window, DWORD timeoutMs)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}
} // namespace

bool Repaint(HWND window, bool frame, DWORD timeoutMs)
{
    const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
    return RedrawWithin(window, frame ? flags | RDW_FRAME : flags, timeoutMs) && WaitUntilHandled(window, timeoutMs);
}

bool WaitUntilHandled(HWND window, DWORD timeoutMs)
{
    // A thread that does not answer is not sent the paints.
    if (!RoundTrip(window, timeoutMs))
        return false;
    // A thread draws its due paints only once nothing else waits in its
    // queue: they are sent to it now, each handled before this goes on.
    if (!RedrawWithin(window, RDW_UPDATENOW | RDW_ALLCHILDREN, timeoutMs))
        return false;
    // One that it had taken up itself meanwhile has ended by this answer.
    return RoundTrip(window, timeoutMs);
}

namespace {
// The work handed to a window's thread, run by a hook on that thread when it
// handles the marker message. One hand-over at a time.
struct HandOver {
    const std::function<void()>* work;
    HANDLE ended; // set once the work has run
};
std::mutex g_handOverMutex;
std::atomic<HandOver*> g_handedOver{nullptr};
const UINT g_handOverMessage = ::RegisterWindowMessageW(L"TarnixTestRunOnWindowThread");

LRESULT CALLBACK RunHandedOver(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == g_handOverMessage) {
        if (HandOver* handOver = g_handedOver.exchange(nullptr)) {
            (*handOver->work)();
            ::SetEvent(handOver->ended);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Waits for `event` as a send waits for its answer: taking the messages sent
// to this thread meanwhile, so that work which sends one here still ends.
void WaitTakingSentMessages(HANDLE event)
{
    while (::MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
} // namespace

bool RunOnWindowThread(HWND window, const std::function<void()>& work, DWORD timeoutMs)
{
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    if (thread == ::GetCurrentThreadId()) {
        work();
        return true;
    }
    const std::lock_guard<std::mutex> lock(g_handOverMutex);
    const CHandle ended(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ended)
        return false;
    const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &RunHandedOver, nullptr, thread);
    if (hook == nullptr)
        return false;
    HandOver handOver{&work, ended.get()};
    g_handedOver = &handOver;
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, g_handOverMessage, 0, 0, SMTO_NORMAL, timeoutMs, &result);
    ::UnhookWindowsHookEx(hook);
    // Taken back unless the thread has taken it: a thread that comes to the
    // message only later does not run it. Work that the thread has taken up
    // runs to its end before this returns, past the bound if need be: it
    // writes into the caller's frame.
    if (g_handedOver.exchange(nullptr) == &handOver)
        return false;
    WaitTakingSentMessages(ended.get());
    return true;
}

RECT ChildRect(HWND dialog, int id)
{
    // Two points are mapped, the rectangle's corners: with the client origin at screen (100, 200),
    // a child at (110, 220) to (160, 240) becomes (10, 20) to (60, 40).
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The keys are posted, not sent, so that they pass through the dialog's message loop, which is
// where Escape becomes a cancel command.
void PressEscape(HWND dialog, DWORD uiThread)
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    HWND target = dialog;
    if (::GetGUIThreadInfo(uiThread, &gui) && gui.hwndFocus != nullptr)
        target = gui.hwndFocus;
    ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

namespace {
struct WindowVisit {
    DWORD pid;
    std::function<bool(HWND)> visit; // false ends the walk
};

BOOL CALLBACK VisitProcessWindow(HWND hWnd, LPARAM lParam)
{
    auto* v = reinterpret_cast<WindowVisit*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    // Windows of other processes are passed over and the walk goes on; for the process's own, the
    // visitor decides.
    return pid != v->pid || v->visit(hWnd) ? TRUE : FALSE;
}

void ForEachTopLevelWindow(DWORD pid, std::function<bool(HWND)> visit)
{
    // EnumWindows returns only when the walk is over, so the callback can hold a pointer to this
    // local.
    WindowVisit v{pid, std::move(visit)};
    ::EnumWindows(&VisitProcessWindow, reinterpret_cast<LPARAM>(&v));
}
} // namespace

HWND FindVisibleWindow(DWORD pid, const std::function<bool(HWND)>& match)
{
    HWND found = nullptr;
    ForEachTopLevelWindow(pid, [&](HWND hWnd) {
        // Visibility comes first, so `match`, which may send messages, does not run on hidden
        // windows. True here means keep looking.
        if (!::IsWindowVisible(hWnd) || !match(hWnd))
            return true;
        found = hWnd;
        return false;
    });
    return found;
}

HWND FindCheckerDialog(DWORD pid)
{
    return FindVisibleWindow(pid, [](HWND hWnd) {
        // Message boxes are of class #32770 too; the result list tells the checker's dialog from
        // them.
        return WindowClassName(hWnd) == L"#32770" && ::GetDlgItem(hWnd, IDC_RESULT_LIST) != nullptr;
    });
}

int CountTopLevelWindows(DWORD pid)
{
    int count = 0;
    ForEachTopLevelWindow(pid, [&](HWND) {
        ++count;
        return true;
    });
    return count;
}

std::string DescribeVisibleWindows(DWORD pid)
{
    std::string list;
    ForEachTopLevelWindow(pid, [&](HWND hWnd) {
        if (!::IsWindowVisible(hWnd))
            return true;
        wchar_t title[256] = {};
        ::InternalGetWindowText(hWnd, title, 256);
        list += (list.empty() ? "" : ", ") + Utf8(WindowClassName(hWnd)) + " \"" + Utf8(title) + "\"";
        return true;
    });
    return list.empty() ? "none" : list;
}
