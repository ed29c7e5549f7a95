#include "tests/support/MessageBoxWatcher.h"

#include <chrono>

#include "framework/WinApp.h"
#include "tests/support/WindowHelpers.h"

namespace {
constexpr int kMessageBoxTextId = 0xFFFF;

// Wine can hang when comctl32.dll loads (as the checker's dialog makes it do)
// while another thread makes its first user32 calls. Loading it before a
// helper thread starts keeps the two apart.
void LoadCommonControls()
{
    AfxInitCommonControls();
}

bool IsMessageBox(HWND hWnd)
{
    return WindowClassName(hWnd) == L"#32770" && ::GetDlgItem(hWnd, kMessageBoxTextId) != nullptr;
}

// A dialog of this process that is not a message box.
HWND FindVisibleDialog()
{
    return FindVisibleWindow(::GetCurrentProcessId(),
                             [](HWND hWnd) { return WindowClassName(hWnd) == L"#32770" && !IsMessageBox(hWnd); });
}

HWND FindVisibleTitled(const std::wstring& title)
{
    return FindVisibleWindow(::GetCurrentProcessId(), [&](HWND hWnd) { return WindowText(hWnd) == title; });
}
} // namespace

MessageBoxInfo ReadMessageBox(HWND box)
{
    MessageBoxInfo info;
    info.owner = ::GetWindow(box, GW_OWNER);
    info.caption = WindowText(box);
    info.text = WindowText(::GetDlgItem(box, kMessageBoxTextId));
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (WindowClassName(child) != L"Button")
            continue;
        const int id = ::GetDlgCtrlID(child);
        info.buttons.push_back(id);
        if ((::GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
            info.defaultButton = id;
    }
    return info;
}

HWND FindMessageBox(DWORD pid, HWND owner)
{
    return FindVisibleWindow(pid, [owner](HWND hWnd) {
        return IsMessageBox(hWnd) && (owner == nullptr || ::GetWindow(hWnd, GW_OWNER) == owner);
    });
}

void PressMessageBoxButton(HWND box, int id)
{
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}

MessageBoxWatcher::MessageBoxWatcher(std::vector<int> answers, std::function<void(const MessageBoxInfo&)> onBox)
    : m_answers(std::move(answers)), m_onBox(std::move(onBox))
{
    LoadCommonControls();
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

HWND WaitForVisibleWindow(const std::wstring& title, DWORD timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND hWnd = FindVisibleTitled(title))
            return hWnd;
        ::Sleep(10);
    }
    return nullptr;
}

WindowCloser::WindowCloser(std::wstring title, int command)
{
    LoadCommonControls();
    m_thread = std::thread([this, title = std::move(title), command] {
        while (!m_stop) {
            HWND hWnd = title.empty() ? FindVisibleDialog() : FindVisibleTitled(title);
            if (hWnd != nullptr) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_closedTitle = WindowText(hWnd);
                }
                m_closed = hWnd;
                ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
                return;
            }
            ::Sleep(10);
        }
    });
}

std::wstring WindowCloser::ClosedTitle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closedTitle;
}

WindowCloser::~WindowCloser()
{
    m_stop = true;
    m_thread.join();
}
