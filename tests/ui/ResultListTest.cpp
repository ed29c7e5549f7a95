// The result list and the verdict as the main dialog shows them, read back
// from the real list view and static control. The dialog object lies above
// 4 GB, where 64-bit Windows puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/ResultRows.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/HighMemory.h"
#include "tests/support/WindowHelpers.h"
#include "tests/ui/ReportHost.h"

namespace {

// The column test copies these findings and replaces only dxText, so the version text is all that
// varies there.
constexpr Findings kGood = {IDYES, {3, 0}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, true}};

// Asks the control itself by message, so the comparison is with what the list holds and not with
// the data it was filled from. At most 255 characters and the terminator fit; a longer text would
// come back cut.
std::wstring ItemText(HWND list, int item, int subItem)
{
    // Zeroed, so that a message that fills in nothing reads as an empty string.
    wchar_t buffer[256] = {};
    LVITEMW it{};
    it.iSubItem = subItem;
    it.pszText = buffer;
    it.cchTextMax = 256;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return buffer;
}

LPARAM ItemParam(HWND list, int item)
{
    LVITEMW it{};
    // Without this bit the control would leave lParam as it is.
    it.mask = LVIF_PARAM;
    it.iItem = item;
    // Neither 0 nor 1, the two marks expected, so a read that fails cannot pass for an unmarked
    // row.
    it.lParam = -1;
    ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it.lParam;
}

// The list holds the rows that the result table makes of the findings, each
// mark as the item's data, and the verdict lands in its control. Marks, the
// simple check's words and both verdicts between them.
TEST(ResultList, ShowsTheRowsAndTheVerdict)
{
    // The second case differs in the check mode and in the last flag of both triples, which is
    // true in the first and false here.
    const Findings cases[] = {
        {IDYES, {2, 0}, {2, 0}, 9, "9.0c", {false, true, true}, {true, false, true}},
        {IDNO, {2, 0}, {2, 0}, 9, "9.0c", {false, true, false}, {true, false, false}},
    };
    // Declared outside the loop, so it outlives each host that is made from it.
    const LowMemoryReservation low;
    for (const Findings& findings : cases) {
        SCOPED_TRACE(testing::Message() << "check mode " << findings.checkMode);
        // A new dialog for each case: rows left from the first cannot be counted for the second.
        const HighObject<ReportHost> dlg(low, "the main dialog");
        ASSERT_TRUE(ReadyAboveFourGigabytes(dlg));
        SetFindings(dlg->Results(), findings);
        dlg->FillResultTable();

        // The expected rows come from the dialog's own results, so this proves that the control
        // agrees with the row table, not that the table's words are right.
        const std::vector<ResultRow> rows = ResultRows(dlg->Results());
        const HWND list = dlg->GetDlgItem(IDC_RESULT_LIST);
        // The loop below runs over the expected rows only, so a surplus row in the list would be
        // noticed nowhere but here.
        ASSERT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(rows.size()));
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            EXPECT_EQ(ItemText(list, row, 0), rows[row].label);
            EXPECT_EQ(ItemText(list, row, 1), rows[row].value);
            // The mark has to be exactly 1, because the custom-draw answer colours item data 1 and
            // leaves 2 alone.
            EXPECT_EQ(ItemParam(list, row), rows[row].marked ? 1 : 0);
        }
        EXPECT_EQ(dlg->VerdictText(), VerdictText(rows));
        EXPECT_EQ(WindowText(dlg->GetDlgItem(IDC_VERDICT)), VerdictText(rows));
    }
}

// The control measures with its own font, so expectations built on this follow the font and
// scaling of the machine. The result is the width of the text alone, without the padding a column
// adds.
int StringWidth(HWND list, const wchar_t* text)
{
    return static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
}

TEST(ResultList, IsAPlainReportViewWithTwoAutoSizedColumns)
{
    const LowMemoryReservation low;
    const HighObject<ReportHost> dlg(low, "the main dialog");
    ASSERT_TRUE(ReadyAboveFourGigabytes(dlg));
    const HWND list = dlg->GetDlgItem(IDC_RESULT_LIST);
    // The template's left alignment, before the table takes over.
    ASSERT_EQ(::GetWindowLongW(list, GWL_STYLE) & LVS_TYPESTYLEMASK, LVS_ALIGNLEFT | LVS_ICON);
    // Taken before the table is filled, so that the check below can demand two added bits and no
    // other change.
    const DWORD extendedBefore = static_cast<DWORD>(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));

    // The longest version text the detection can make: wider than the
    // column's first 40 pixels.
    Findings findings = kGood;
    findings.dxText = "65535.255z";
    SetFindings(dlg->Results(), findings);
    dlg->FillResultTable();

    // Scroll bars are the list's own business: it shows them as its rows and
    // columns outgrow it.
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE));
    // An exact comparison: apart from the scroll bars, one style bit too many or too few fails.
    // LVS_ALIGNLEFT, present above, is not in the expected value, so filling the table has to
    // remove it.
    EXPECT_EQ(style & ~(WS_HSCROLL | WS_VSCROLL), 0x50008001u);
    const DWORD extended = static_cast<DWORD>(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(extended, extendedBefore | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    // A list view has no message for its number of columns; its header control knows it.
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
    const wchar_t* const headings[] = {L"項目名", L"値"};
    int widths[2] = {};
    for (int column = 0; column < 2; ++column) {
        wchar_t text[64] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = text;
        col.cchTextMax = 64;
        ASSERT_TRUE(::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)));
        EXPECT_EQ(std::wstring(text), headings[column]);
        // Masked, because fmt can carry other flags beside the alignment.
        EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
        widths[column] = col.cx;
    }
    // Sized to the widest item, not left at 100 and 40 and not to the heading.
    const int widestLabel = StringWidth(list, L" = 動作可能なゲームモード = ");
    // The lower bound means that the label is not cut. The 20 pixels above it leave room for the
    // padding, but not for a column sized to something much wider.
    EXPECT_GE(widths[0], widestLabel);
    EXPECT_LT(widths[0], widestLabel + 20);
    const int widestValue = StringWidth(list, L"65535.255z");
    EXPECT_GE(widths[1], widestValue);
    EXPECT_LT(widths[1], widestValue + 20);
}

// A stage and an item's data go in; the answer and whether the text turns red are what should come
// out.
struct DrawCase {
    DWORD stage;
    LPARAM itemParam;
    LRESULT answer;
    bool red;
};

// Every stage the list may ask about, answered through DWLP_MSGRESULT.
TEST(ResultList, CustomDrawAnswersEachStage)
{
    const LowMemoryReservation low;
    const HighObject<ReportHost> dlg(low, "the main dialog");
    ASSERT_TRUE(ReadyAboveFourGigabytes(dlg));
    const HWND list = dlg->GetDlgItem(IDC_RESULT_LIST);
    // Red needs both the stage CDDS_ITEMPREPAINT and item data 1. The case with 2 shows that the
    // data is compared with 1 and not merely tested for non-zero. The sub-item case shows that the
    // stage is compared whole: it contains the bits of CDDS_ITEMPREPAINT but must not colour.
    const DrawCase cases[] = {
        {CDDS_PREPAINT, 0, CDRF_NOTIFYITEMDRAW, false}, {CDDS_ITEMPREPAINT, 1, CDRF_DODEFAULT, true},
        {CDDS_ITEMPREPAINT, 0, CDRF_DODEFAULT, false},  {CDDS_ITEMPREPAINT, 2, CDRF_DODEFAULT, false},
        {CDDS_ITEMPOSTPAINT, 1, CDRF_DODEFAULT, false}, {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, CDRF_DODEFAULT, false},
        {CDDS_POSTPAINT, 0, CDRF_DODEFAULT, false},     {CDDS_PREERASE, 0, CDRF_DODEFAULT, false},
    };
    // A colour that is not red, so that a write to either colour field shows.
    constexpr COLORREF kUntouched = RGB(0x12, 0x34, 0x56);
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage 0x" << std::hex << c.stage << " lParam " << c.itemParam);
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.hwndFrom = list;
        draw.nmcd.hdr.idFrom = IDC_RESULT_LIST;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = c.stage;
        // The same row in every case, so only the stage and the item data can make the difference.
        draw.nmcd.dwItemSpec = 2;
        draw.nmcd.lItemlParam = c.itemParam;
        draw.clrText = kUntouched;
        draw.clrTextBk = kUntouched;
        ::SetWindowLongPtrW(dlg->m_hWnd, DWLP_MSGRESULT, 0x5A5A);

        // The 0x5A5A stored just before is none of the expected answers. A handler that never sets
        // DWLP_MSGRESULT is therefore caught even where the answer is CDRF_DODEFAULT, which is 0.
        const LRESULT returned =
            ::SendMessageW(dlg->m_hWnd, WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&draw));

        EXPECT_EQ(::GetWindowLongPtrW(dlg->m_hWnd, DWLP_MSGRESULT), c.answer);
        EXPECT_EQ(returned, c.answer);
        EXPECT_EQ(draw.clrText, c.red ? RGB(255, 0, 0) : kUntouched);
        EXPECT_EQ(draw.clrTextBk, kUntouched);
    }
}

// A capture of the list's client area as 32-bit pixels, top-down.
class ListCapture {
public:
    // Lets the list draw itself into a bitmap in memory and copies the pixels out, so that no GDI
    // object has to live on with the capture.
    explicit ListCapture(HWND list)
    {
        RECT client{};
        ::GetClientRect(list, &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;
        // A negative height puts the top row first in memory, as the indexing in Count expects; a
        // positive one would turn the picture upside down.
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        // With four bytes to a pixel the rows need no padding, so the bitmap is one block of width
        // times height values.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const CClientDC screen(nullptr);
        const CGdiObject<HBITMAP> bitmap(
            ::CreateDIBSection(screen.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        CMemoryDC memory(screen.GetSafeHdc());
        // Declared last and so destroyed first, while the memory DC and the bitmap still exist.
        const CSelectObject select(memory.GetSafeHdc(), bitmap.get());
        ::PrintWindow(list, memory.GetSafeHdc(), PW_CLIENTONLY);
        ::GdiFlush();
        // GDI may hold drawing back in a batch, hence the flush before the bits are read directly.
        // The bits belong to the bitmap and have to be copied before it goes.
        m_pixels.assign(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + m_width * m_height);
    }

    // Pixels of exactly `color` inside `rect`, clipped to the capture.
    int Count(const RECT& rect, COLORREF color) const
    {
        // A COLORREF keeps red in its lowest byte, the bitmap in its third: RGB(255, 0, 0) is
        // 0x0000FF and becomes 0xFF0000. The unused top byte of each pixel is masked off below.
        const DWORD pixel = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        int count = 0;
        // The right and bottom edges are exclusive. A rectangle wholly outside the capture runs no
        // iteration and counts 0.
        for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, m_height); ++y)
            for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, m_width); ++x)
                count += (m_pixels[static_cast<size_t>(y * m_width + x)] & 0xFFFFFF) == pixel;
        return count;
    }

private:
    int m_width = 0;
    int m_height = 0;
    // Row by row from the top: pixel (x, y) is at y * m_width + x.
    std::vector<DWORD> m_pixels;
};

// The message takes its question in the rectangle it answers with: the sub-item in top, the kind
// of area in left. For sub-item 0 LVIR_BOUNDS would mean the whole row, so the label area is asked
// for instead.
RECT CellRect(HWND list, int item, int subItem)
{
    RECT rect{};
    rect.top = subItem;
    rect.left = subItem == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

TEST(ResultList, MarkedRowsPaintRed)
{
    const LowMemoryReservation low;
    const HighObject<ReportHost> dlg(low, "the main dialog");
    ASSERT_TRUE(ReadyAboveFourGigabytes(dlg));
    // Vertex shader 1.1: row 2 and the game-mode rows are marked, row 3 is not.
    SetFindings(dlg->Results(), {IDYES, {1, 1}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, true}});
    dlg->FillResultTable();
    const HWND list = dlg->GetDlgItem(IDC_RESULT_LIST);
    ASSERT_TRUE(::IsWindowVisible(list));

    const ListCapture capture(list);
    const COLORREF red = RGB(255, 0, 0);
    // At least one pure red pixel is enough, as the number depends on the font and its smoothing.
    for (int row : {2, 6}) {
        for (int column : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_GT(capture.Count(CellRect(list, row, column), red), 0);
        }
    }
    // Row 3 comes right after a marked row, so a red carried over from row 2 would show here.
    for (int row : {0, 1, 3}) {
        for (int column : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(capture.Count(CellRect(list, row, column), red), 0);
        }
    }
}

} // namespace
