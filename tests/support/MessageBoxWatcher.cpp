#include "tests/support/MessageBoxWatcher.h"

#include "framework/WinApp.h"

MessageBoxWatcher::MessageBoxWatcher(std::vector<int> answers, std::function<void(const MessageBoxInfo&)> onBox)
    : m_answers(std::move(answers)), m_onBox(std::move(onBox))
{
    // Wine can hang when comctl32.dll loads (as the checker's dialog makes it
    // do) while another thread makes its first user32 calls. Loading it
    // before the watcher's thread starts keeps the two apart.
    AfxInitCommonControls();
    m_thread = std::thread([this] { Watch(); });
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    m_stop = true;
    m_thread.join();
}

std::vector<MessageBoxInfo> MessageBoxWatcher::Seen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

void MessageBoxWatcher::Watch()
{
    HWND last = nullptr;
    size_t next = 0;
    while (!m_stop) {
        HWND box = FindMessageBox(::GetCurrentProcessId());
        if (box == nullptr || box == last) {
            ::Sleep(10);
            continue;
        }
        MessageBoxInfo info = ReadMessageBox(box);
        if (m_onBox)
            m_onBox(info);
        info.pressed = next < m_answers.size() ? m_answers[next++] : (info.buttons.empty() ? IDOK : info.buttons[0]);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back(info);
        }
        last = box;
        PressMessageBoxButton(box, info.pressed);
    }
}
