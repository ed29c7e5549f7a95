#include "tests/support/WindowHelpers.h"

std::wstring WindowText(HWND hWnd)
{
    wchar_t buffer[2048] = {};
    ::SendMessageTimeoutW(hWnd, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer),
                          SMTO_ABORTIFHUNG, 5000, nullptr);
    return buffer;
}

std::wstring WindowClassName(HWND hWnd)
{
    wchar_t name[64] = {};
    ::GetClassNameW(hWnd, name, 64);
    return name;
}

void PressEscape(HWND dialog, DWORD uiThread)
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    HWND target = dialog;
    if (::GetGUIThreadInfo(uiThread, &gui) && gui.hwndFocus != nullptr)
        target = gui.hwndFocus;
    ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}
