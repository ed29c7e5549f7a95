#pragma once

#include <windows.h>

#include <commctrl.h>

#include "framework/Wnd.h"

// The list view control of a dialog, borrowed: the dialog owns the window.
class CListCtrl : public CWnd {
public:
    void Attach(HWND hWnd) { m_hWnd = hWnd; }

    LONG_PTR GetStyle() const { return ::GetWindowLongPtrW(m_hWnd, GWL_STYLE); }
    void SetStyle(LONG_PTR style) { ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    void SetExtendedStyle(DWORD style) { SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    int InsertColumn(int column, const wchar_t* heading, int width);
    // Inserts an item with its text and parameter; returns its index or -1.
    int InsertItem(int item, const wchar_t* text, LPARAM param);
    BOOL SetItemText(int item, int subItem, const wchar_t* text);
    BOOL SetColumnWidth(int column, int width)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
};
