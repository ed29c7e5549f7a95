#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A message box as it stood on screen.
struct MessageBoxInfo {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons; // ids of its buttons, in window order
    int defaultButton = 0;    // id of the default push button
    int pressed = 0;          // the id the watcher pressed
};

// Reads a message box: caption, text (control 0xFFFF) and buttons. Works
// across processes too.
MessageBoxInfo ReadMessageBox(HWND box);

// The first visible message box of process `pid` owned by `owner` (or by any
// window when owner is null), or null.
HWND FindMessageBox(DWORD pid, HWND owner = nullptr);

// Presses button `id` of a message box as a click would.
void PressMessageBoxButton(HWND box, int id);

// Watches this process on a thread of its own for message boxes and answers
// each with the next planned answer (a button id), the way a person would.
// Boxes beyond the plan get their first button. `onBox` runs on the watcher's
// thread while a box is up, before it is answered.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(std::vector<int> answers,
                               std::function<void(const MessageBoxInfo&)> onBox = {});
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    std::vector<MessageBoxInfo> Seen() const;

private:
    void Watch();

    std::vector<int> m_answers;
    std::function<void(const MessageBoxInfo&)> m_onBox;
    mutable std::mutex m_mutex;
    std::vector<MessageBoxInfo> m_seen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Waits up to `timeoutMs` for a visible top-level window of this process
// whose title is `title`; null on time-out.
HWND WaitForVisibleWindow(const std::wstring& title, DWORD timeoutMs = 30000);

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
