#include "tests/support/WindowHelpers.h"

#include <atomic>
#include <mutex>

#include "resource.h"
#include "tests/support/Text.h"

std::wstring WindowText(HWND hWnd)
{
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

void Repaint(HWND window, bool frame)
{
    const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
    ::RedrawWindow(window, nullptr, nullptr, frame ? flags | RDW_FRAME : flags);
    WaitUntilHandled(window);
}

bool WaitUntilHandled(HWND window, DWORD timeoutMs)
{
    // A message sent to the thread is handled once it is back in its queue,
    // where a paint or a message that was under way has ended; a thread that
    // does not answer is not sent the paints, which have no time bound.
    auto roundTrip = [&] {
        DWORD_PTR result = 0;
        return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
    };
    if (!roundTrip())
        return false;
    // A thread draws its due paints only once nothing else waits in its
    // queue: they are sent to it now, each handled before this returns.
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // One that it had taken up itself meanwhile has ended by this answer.
    return roundTrip();
}

namespace {
// The work handed to a window's thread, run by a hook on that thread when it
// handles the marker message. One hand-over at a time.
std::mutex g_handOverMutex;
std::atomic<const std::function<void()>*> g_handedOver{nullptr};
const UINT g_handOverMessage = ::RegisterWindowMessageW(L"TarnixTestRunOnWindowThread");

LRESULT CALLBACK RunHandedOver(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == g_handOverMessage) {
        if (const std::function<void()>* work = g_handedOver.exchange(nullptr))
            (*work)();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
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
    const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &RunHandedOver, nullptr, thread);
    if (hook == nullptr)
        return false;
    g_handedOver = &work;
    DWORD_PTR result = 0;
    const bool answered = ::SendMessageTimeoutW(window, g_handOverMessage, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
    ::UnhookWindowsHookEx(hook);
    // Taken back unless the thread has taken it: a thread that comes to the
    // message only later does not run it.
    const bool taken = g_handedOver.exchange(nullptr) == nullptr;
    return answered && taken;
}

RECT ChildRect(HWND dialog, int id)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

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
    return pid != v->pid || v->visit(hWnd) ? TRUE : FALSE;
}

void ForEachTopLevelWindow(DWORD pid, std::function<bool(HWND)> visit)
{
    WindowVisit v{pid, std::move(visit)};
    ::EnumWindows(&VisitProcessWindow, reinterpret_cast<LPARAM>(&v));
}
} // namespace

HWND FindVisibleWindow(DWORD pid, const std::function<bool(HWND)>& match)
{
    HWND found = nullptr;
    ForEachTopLevelWindow(pid, [&](HWND hWnd) {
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
