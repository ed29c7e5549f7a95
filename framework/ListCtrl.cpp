/*
 * Turns list view operations into window messages, each filling a structure on the stack that has
 * to live only until SendMessage returns.
 */
#include "framework/ListCtrl.h"

int CListCtrl::InsertColumn(int column, const wchar_t* heading, int width)
{
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<wchar_t*>(heading);
    col.cx = width;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int item, const wchar_t* text, LPARAM param)
{
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = item;
    it.pszText = const_cast<wchar_t*>(text);
    it.lParam = param;
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const wchar_t* text)
{
    // LVM_SETITEMTEXTW takes the item index in wParam and reads the column and text from the
    // structure, so neither mask nor iItem is set.
    LVITEMW it{};
    it.iSubItem = subItem;
    it.pszText = const_cast<wchar_t*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}
