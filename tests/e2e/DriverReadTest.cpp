// The driver reads the checker's dialog as soon as it shows. The dialog shows
// at the end of its initialisation, where the checks run, and on a busy
// machine its thread then has not looked at its messages for seconds: long
// enough for Windows (and Wine) to call it hung. It is only late: its list
// and its texts answer a moment later, and the driver waits for them.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/Handle.h"
#include "framework/ListCtrl.h"
#include "framework/WinApp.h"
#include "tests/e2e/ListRowPrinting.h"
#include "tests/support/WindowHelpers.h"
#include "tools/RemoteListView.h"

namespace {

// Windows calls a thread hung once it has left its messages alone this long.
constexpr DWORD kHungAfterMs = 5000;
// What the thread still does once its window is ready, before it looks at its
// messages again (a dialog paints itself first); the reads are sent meanwhile.
constexpr DWORD kLateMs = 300;

const std::vector<ListRow> kRows = {{L"first", L"1", 0}, {L"second", L"", 1}};

// A list view filled on a thread of its own, which then stays away from its
// messages for longer than the hung mark before it serves them.
class LateList {
public:
    LateList() : m_ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this] { Run(); })
    {
        ::WaitForSingleObject(m_ready.get(), INFINITE);
    }
    ~LateList()
    {
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    LateList(const LateList&) = delete;
    LateList& operator=(const LateList&) = delete;

    HWND Window() const { return m_list; }

private:
    void Run()
    {
        MSG msg;
        // The thread's last look at its messages before the long wait.
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        m_threadId = ::GetCurrentThreadId();
        const CWindowHandle list(::CreateWindowExW(0, WC_LISTVIEWW, L"late list", WS_POPUP | LVS_REPORT, 0, 0, 200, 100,
                                                   nullptr, nullptr, nullptr, nullptr));
        CListCtrl control;
        control.Attach(list.get());
        control.InsertColumn(0, L"label", 80);
        control.InsertColumn(1, L"value", 80);
        for (int i = 0; i < static_cast<int>(kRows.size()); ++i) {
            control.InsertItem(i, kRows[i].label.c_str(), kRows[i].mark);
            control.SetItemText(i, 1, kRows[i].value.c_str());
        }
        ::Sleep(kHungAfterMs + 500);
        m_list = list.get();
        ::SetEvent(m_ready.get());
        ::Sleep(kLateMs);
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
    }

    CHandle m_ready;
    DWORD m_threadId = 0;
    HWND m_list = nullptr;
    std::thread m_thread;
};

TEST(DriverRead, WaitsForAWindowWhoseThreadLeftItsMessagesAloneForSeconds)
{
    AfxInitCommonControls();
    const LateList late;
    ASSERT_NE(late.Window(), nullptr);

    // Both reads go out while the thread still counts as hung.
    std::wstring title;
    std::thread titleReader([&] { title = WindowText(late.Window()); });
    const ListRead read = ReadListRows(::GetCurrentProcess(), late.Window());
    titleReader.join();

    EXPECT_EQ(read.failure, "");
    EXPECT_EQ(read.rows, kRows);
    EXPECT_EQ(title, L"late list");
}

} // namespace
