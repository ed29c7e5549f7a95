/*
 * Two thread hooks turn window activity into a list of one-letter events. The CBT hook takes a
 * window into the live list as it is created and drops it as it is destroyed; in between, the call
 * hook notes when it is shown. Both static hooks find the object through g_log, and their events,
 * like the test's own marks, go through Add, which keeps live list, peak and history in step.
 */
#include "tests/checks/ProbeWindowLog.h"

#include <algorithm>

namespace {
// Hooks carry no context of their own; the tests watch one thread at a time.
ProbeWindowLog* g_log = nullptr;

bool IsDialogClass(HWND window)
{
    // Room for 15 characters: a longer class name is cut short and still cannot equal the six of
    // "#32770".
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    return std::wstring(name) == L"#32770";
}
} // namespace

ProbeWindowLog::ProbeWindowLog(std::wstring caption) : m_caption(std::move(caption))
{
    // Set before the hooks go in, since they can reach the object only through this pointer; so
    // one log at a time.
    g_log = this;
    m_cbt = ::SetWindowsHookExW(WH_CBT, &CbtHook, nullptr, ::GetCurrentThreadId());
    m_call = ::SetWindowsHookExW(WH_CALLWNDPROC, &CallHook, nullptr, ::GetCurrentThreadId());
}

ProbeWindowLog::~ProbeWindowLog()
{
    ::UnhookWindowsHookEx(m_call);
    ::UnhookWindowsHookEx(m_cbt);
    g_log = nullptr;
}

void ProbeWindowLog::Mark(char kind, HWND window)
{
    Add(kind, window);
}

std::string ProbeWindowLog::Sequence() const
{
    std::string sequence;
    for (const Event& e : m_events)
        sequence += e.kind;
    return sequence;
}

std::vector<HWND> ProbeWindowLog::Created() const
{
    std::vector<HWND> windows;
    for (const Event& e : m_events) {
        if (e.kind == 'C')
            windows.push_back(e.window);
    }
    return windows;
}

bool ProbeWindowLog::Watched(HWND window) const
{
    return std::find(m_alive.begin(), m_alive.end(), window) != m_alive.end();
}

void ProbeWindowLog::Add(char kind, HWND window)
{
    // The live list changes before the event is stored, so a lone window records 1 with its 'C'
    // and 0 with its 'X'.
    if (kind == 'C')
        m_alive.push_back(window);
    if (kind == 'X')
        m_alive.erase(std::remove(m_alive.begin(), m_alive.end(), window), m_alive.end());
    m_mostAlive = std::max(m_mostAlive, static_cast<int>(m_alive.size()));
    m_events.push_back({kind, window, static_cast<int>(m_alive.size())});
}

LRESULT CALLBACK ProbeWindowLog::CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    ProbeWindowLog* log = g_log;
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (log != nullptr && code == HCBT_CREATEWND) {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        // The name may be an atom rather than a pointer, and comparing it would then read a bad
        // address, so that test comes first.
        const bool named = cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName) && log->m_caption == cs->lpszName;
        if (named && (cs->style & WS_CHILD) == 0 && IsDialogClass(window)) {
            log->Add('C', window);
            // A window created visible counts as shown.
            if ((cs->style & WS_VISIBLE) != 0)
                log->Add('S', window);
        }
    } else if (log != nullptr && code == HCBT_DESTROYWND && log->Watched(window)) {
        // Visibility and the callback come before 'X', while the window still exists and is still
        // watched.
        if (::IsWindowVisible(window))
            log->Add('V', window);
        if (log->onDestroy)
            log->onDestroy(window);
        log->Add('X', window);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ProbeWindowLog::CallHook(int code, WPARAM wParam, LPARAM lParam)
{
    ProbeWindowLog* log = g_log;
    const CWPSTRUCT* msg = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (log != nullptr && code == HC_ACTION && log->Watched(msg->hwnd)) {
        // SetWindowPos can show a window without WM_SHOWWINDOW, so its flag counts too; each
        // matching message adds its own 'S'.
        const bool shown = (msg->message == WM_SHOWWINDOW && msg->wParam != FALSE) ||
                           (msg->message == WM_WINDOWPOSCHANGING &&
                            (reinterpret_cast<const WINDOWPOS*>(msg->lParam)->flags & SWP_SHOWWINDOW) != 0);
        if (shown)
            log->Add('S', msg->hwnd);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
