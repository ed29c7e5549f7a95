// The framework's dialog, message map, data exchange and list control with
// their objects where 64-bit Windows puts them: above 4 GB. The dialog
// object, the record its handlers reach through it, the records its list
// items carry and a text handed on to the system lie in blocks of their own
// there, and each test runs on a thread whose stack lies there too, as do
// the records the system and the list build on it for their messages. Every
// pointer the framework passes on must arrive whole: one cut to 32 bits ends
// the program with a line that names what it pointed to. A 32-bit build runs
// the same dialogs with its objects wherever they fall.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <string>

#include "framework/Dialog.h"
#include "framework/ListCtrl.h"
#include "framework/WinApp.h"
#include "resource.h"
#include "tests/support/HighMemory.h"
#include "tests/support/WindowHelpers.h"

namespace {

// Answered with the address of the dialog's record, through DWLP_MSGRESULT.
constexpr UINT kAskRecord = WM_APP + 1;

// What a list row's item data points to.
struct ItemRecord {
    int drawn = 0;
};
using ItemRecords = std::array<ItemRecord, 3>;

// What the dialog's handlers reach through the dialog.
struct Record {
    const void* initialisedBy = nullptr;
    int presses = 0;
    int buttonsDrawn = 0;
    int titlesSet = 0;
};

// The main dialog's template: two owner-drawn buttons, the list, and a static
// control whose text is exchanged with a member.
class HighDialog : public CDialog {
public:
    HighDialog(Record* record, bool pressAndEnd)
        : CDialog(IDD_TARNIXCHECKER_DIALOG), m_record(record), m_pressAndEnd(pressAndEnd)
    {
    }

    Record* m_record;
    // Short, so its characters lie in the object itself.
    std::wstring m_text = L"高い";
    CListCtrl m_list;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_list.Attach(GetDlgItem(IDC_RESULT_LIST));
        m_record->initialisedBy = this;
        // Taken once the modal run starts: a press, then the end.
        if (m_pressAndEnd) {
            ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LOG_BUTTON, BN_CLICKED), 0);
            ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return TRUE;
    }

    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_VERDICT, m_text); }

    void OnPress() { ++m_record->presses; }

    void OnDrawItem(int, LPDRAWITEMSTRUCT draw)
    {
        if (draw->CtlType == ODT_BUTTON)
            ++m_record->buttonsDrawn;
    }

    // Each row's record counts its drawings, found through the row's item data.
    void OnCustomDraw(NMHDR* notify, LRESULT* result)
    {
        const auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(notify);
        *result = CDRF_DODEFAULT;
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            *result = CDRF_NOTIFYITEMDRAW;
        else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            ++reinterpret_cast<ItemRecord*>(draw->nmcd.lItemlParam)->drawn;
    }

    LRESULT OnSetText()
    {
        ++m_record->titlesSet;
        return Default();
    }

private:
    bool m_pressAndEnd;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HighDialog, CDialog)
ON_BN_CLICKED(IDC_LOG_BUTTON, &HighDialog::OnPress)
ON_WM_DRAWITEM()
ON_NOTIFY(NM_CUSTOMDRAW, IDC_RESULT_LIST, &HighDialog::OnCustomDraw)
// A pointer as the answer.
{kAskRecord, 0, 0,
 [](CCmdTarget* target, WPARAM, LPARAM, LRESULT& result) {
     result = reinterpret_cast<LRESULT>(AFX_TARGET->m_record);
     return true;
 }},
    // A pointer handed on to the system's default handling.
    {WM_SETTEXT, 0, 0,
     [](CCmdTarget* target, WPARAM, LPARAM, LRESULT& result) {
         result = AFX_TARGET->OnSetText();
         return true;
     }},
    END_MESSAGE_MAP()

        LPARAM ItemData(HWND list, int item)
{
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it.lParam;
}

TEST(HighMemoryDialog, RunsModallyOnItsObject)
{
    const LowMemoryReservation low;
    RunOnHighStack(low, [&] {
        HighObject<Record> record(low, "the dialog's record");
        HighObject<HighDialog> dialog(low, "the dialog object", record.get(), true);
        if (kHasHighMemory) {
            ASSERT_TRUE(AboveFourGigabytes(dialog.get(), "the dialog object"));
            ASSERT_TRUE(AboveFourGigabytes(record.get(), "the dialog's record"));
        }

        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_EQ(record->initialisedBy, dialog.get());
        EXPECT_EQ(record->presses, 1);
    });
}

// Created modeless: commands, an answer that is a pointer, a pointer handed
// on to the default handling, the data exchange both ways, and the owner-drawn
// buttons' drawing requests, which the system builds on the stack.
TEST(HighMemoryDialog, MessagesAndDataExchangeReachTheObject)
{
    const LowMemoryReservation low;
    RunOnHighStack(low, [&] {
        const int onTheStack = 0;
        HighObject<Record> record(low, "the dialog's record");
        HighObject<HighDialog> dialog(low, "the dialog object", record.get(), false);
        HighObject<std::array<wchar_t, 16>> title(low, "the title text");
        std::wcscpy(title->data(), L"High title");
        if (kHasHighMemory) {
            ASSERT_TRUE(AboveFourGigabytes(dialog.get(), "the dialog object"));
            ASSERT_TRUE(AboveFourGigabytes(record.get(), "the dialog's record"));
            ASSERT_TRUE(AboveFourGigabytes(title->data(), "the title text"));
            ASSERT_TRUE(AboveFourGigabytes(&onTheStack, "the test's stack"));
        }

        ASSERT_TRUE(dialog->Create(IDD_TARNIXCHECKER_DIALOG));
        const HWND window = dialog->m_hWnd;
        EXPECT_EQ(record->initialisedBy, dialog.get());

        EXPECT_EQ(WindowText(dialog->GetDlgItem(IDC_VERDICT)), L"高い") << "pushed into the control at initialisation";
        ::SetDlgItemTextW(window, IDC_VERDICT, L"typed");
        dialog->UpdateData(TRUE);
        EXPECT_EQ(dialog->m_text, L"typed");

        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_LOG_BUTTON, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_LOG_BUTTON)));
        EXPECT_EQ(record->presses, 1);

        EXPECT_EQ(reinterpret_cast<const Record*>(::SendMessageW(window, kAskRecord, 0, 0)), record.get())
            << "the record's address, answered through DWLP_MSGRESULT";

        ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title->data()));
        EXPECT_EQ(record->titlesSet, 1);
        EXPECT_EQ(WindowText(window), title->data()) << "the title text, handed on to the default handling";

        Repaint(window);
        EXPECT_EQ(record->buttonsDrawn, 2) << "the exit and the log button";
    });
}

// Each row carries the address of its record; the list hands it back when
// asked, and with every drawing notification, whose handler follows it.
TEST(HighMemoryList, ItemDataCarriesPointersToTheRowsRecords)
{
    const LowMemoryReservation low;
    RunOnHighStack(low, [&] {
        HighObject<Record> record(low, "the dialog's record");
        HighObject<HighDialog> dialog(low, "the dialog object", record.get(), false);
        HighObject<ItemRecords> items(low, "the rows' records");
        if (kHasHighMemory) {
            ASSERT_TRUE(AboveFourGigabytes(dialog.get(), "the dialog object"));
            ASSERT_TRUE(AboveFourGigabytes(items.get(), "the rows' records"));
        }
        ASSERT_TRUE(dialog->Create(IDD_TARNIXCHECKER_DIALOG));
        CListCtrl& list = dialog->m_list;
        list.SetStyle(WS_CHILD | WS_VISIBLE | LVS_REPORT);
        list.InsertColumn(0, L"row", 80);

        for (int i = 0; i < static_cast<int>(items->size()); ++i)
            ASSERT_EQ(list.InsertItem(i, L"row", reinterpret_cast<LPARAM>(&(*items)[i])), i);
        for (int i = 0; i < static_cast<int>(items->size()); ++i)
            EXPECT_EQ(reinterpret_cast<const ItemRecord*>(ItemData(list.m_hWnd, i)), &(*items)[i])
                << "row " << i << "'s item data, the address of its record";

        Repaint(list.m_hWnd);
        for (int i = 0; i < static_cast<int>(items->size()); ++i)
            EXPECT_GT((*items)[i].drawn, 0) << "row " << i;
    });
}

} // namespace
