#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// Closes, from a thread of its own, the first visible dialog of this process
// that is not a message box, by posting it `command` (IDCANCEL by default).
// With a title, only a dialog of that title counts.
class WindowCloser {
public:
    explicit WindowCloser(std::wstring title = {}, int command = IDCANCEL);
    ~WindowCloser();
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

    // The window it closed, or null; and that window's title.
    HWND Closed() const { return m_closed.load(); }
    std::wstring ClosedTitle() const;

private:
    std::atomic<HWND> m_closed{nullptr};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::wstring m_closedTitle;
    std::thread m_thread;
};
