// Watches, through thread hooks, the probe windows this thread creates: when
// each is created, shown and destroyed, and how many live at once.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class ProbeWindowLog {
public:
    struct Event {
        // 'C' created, 'S' shown, 'V' still visible as it is destroyed, 'X'
        // destroyed, or a mark of the test's own.
        char kind;
        HWND window;
        int alive; // probe windows alive after the event
    };

    // Watches top-level dialog windows captioned `caption` (template 131's).
    explicit ProbeWindowLog(std::wstring caption = L"Dialog");
    ~ProbeWindowLog();
    ProbeWindowLog(const ProbeWindowLog&) = delete;
    ProbeWindowLog& operator=(const ProbeWindowLog&) = delete;

    // Adds an event of the test's own, such as 'D' for a device attempt.
    void Mark(char kind, HWND window);

    const std::vector<Event>& Events() const { return m_events; }
    // The kinds of all events in order, such as "CDXCX".
    std::string Sequence() const;
    int MostAlive() const { return m_mostAlive; }
    // Every probe window seen, in order of creation.
    std::vector<HWND> Created() const;

    // Called as a watched window is about to be destroyed.
    std::function<void(HWND)> onDestroy;

private:
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CallHook(int code, WPARAM wParam, LPARAM lParam);
    bool Watched(HWND window) const;
    void Add(char kind, HWND window);

    std::wstring m_caption;
    std::vector<HWND> m_alive;
    std::vector<Event> m_events;
    int m_mostAlive = 0;
    HHOOK m_cbt = nullptr;
    HHOOK m_call = nullptr;
};
