/*
 * Collects the rectangles of a dialog that its controls paint, in client coordinates. ControlAreas
 * joins the rectangles of four known controls to four strips along the frame of the first group
 * box found among the child windows, and Inside tests a point against one such rectangle.
 */
#include "tests/support/ControlAreas.h"

#include "framework/Gdi.h"
#include "resource.h"
#include "tests/support/WindowHelpers.h"

namespace {

BOOL CALLBACK FindGroupBox(HWND child, LPARAM lParam)
{
    // Button types are numbers in the low style bits, not separate flags, so they are masked and
    // compared whole. Returning FALSE ends the enumeration at the first match.
    if ((::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = child;
    return FALSE;
}

int TextLineHeight(HWND window)
{
    const CClientDC dc(window);
    // A fresh device context holds the system font, so the window's own font must be selected
    // before measuring.
    const CSelectObject font(dc.GetSafeHdc(), reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.GetSafeHdc(), &metrics);
    return metrics.tmHeight;
}

// The untitled group box draws only its frame: two-pixel lines on its sides
// and bottom, and one near the top, half a text line of its font down.
std::vector<RECT> GroupBoxFrame(HWND dialog)
{
    HWND box = nullptr;
    ::EnumChildWindows(dialog, &FindGroupBox, reinterpret_cast<LPARAM>(&box));
    // Without a group box there is no frame, and ControlAreas returns the four controls alone.
    if (box == nullptr)
        return {};
    RECT r{};
    ::GetWindowRect(box, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // A text line of 16 pixels gives a band of 20, which covers the frame line about 8 pixels
    // down.
    const int topBand = TextLineHeight(box) + 4;
    return {{r.left, r.top, r.left + 2, r.bottom},
            {r.right - 2, r.top, r.right, r.bottom},
            {r.left, r.bottom - 2, r.right, r.bottom},
            {r.left, r.top, r.right, r.top + topBand}};
}

} // namespace

bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::vector<RECT> ControlAreas(HWND dialog)
{
    std::vector<RECT> areas;
    for (int id : {IDOK, IDC_RESULT_LIST, IDC_LOG_BUTTON, IDC_VERDICT})
        areas.push_back(ChildRect(dialog, id));
    for (const RECT& line : GroupBoxFrame(dialog))
        areas.push_back(line);
    return areas;
}
