/*
 * Recognizes message boxes by window class and text control, reads them through their child
 * windows, and answers them with a posted button command.
 */
#include "tests/support/MessageBoxes.h"

#include "tests/support/WindowHelpers.h"

namespace {
constexpr int kMessageBoxTextId = 0xFFFF;
} // namespace

bool IsMessageBox(HWND hWnd)
{
    return WindowClassName(hWnd) == L"#32770" && ::GetDlgItem(hWnd, kMessageBoxTextId) != nullptr;
}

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
        // The low four bits hold one button type, not flags: BS_DEFPUSHBUTTON is 1, but
        // BS_AUTOCHECKBOX, 3, has that bit too, so the whole value is compared.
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

// Posts rather than sends, so it returns without waiting for the box to handle the click or close.
void PressMessageBoxButton(HWND box, int id)
{
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}
