#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/MessageBoxes.h"

// Watches this process on a thread of its own for message boxes and answers
// each with the next planned answer (a button id), the way a person would.
// Boxes beyond the plan get their first button. `onBox` runs on the watcher's
// thread while a box is up, before it is answered.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(std::vector<int> answers, std::function<void(const MessageBoxInfo&)> onBox = {});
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
