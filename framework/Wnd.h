/*
 * Wraps a window handle in thin methods and supplies the message map entries that turn raw window
 * messages into typed handler calls. An entry unpacks wParam and lParam, calls the handler on the
 * target and stores the reply in result, returning true to report the message as handled. A
 * handler that wants the system's behaviour calls Default(), which resends the message kept in
 * m_current, so that field must describe the message in progress.
 */
#pragma once

#include <windows.h>

#include <string>

#include "framework/CmdTarget.h"
#include "framework/Gdi.h"

// A window handle with the operations the program uses. A CWnd does not own
// its window unless a derived class says so (CDialog destroys its own).
class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Null until a window is attached or passed to the constructor. DestroyWindow() checks for
    // that; the other wrappers pass the handle on as it is.
    HWND m_hWnd = nullptr;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    void SetWindowText(const std::wstring& text) { ::SetWindowTextW(m_hWnd, text.c_str()); }
    std::wstring GetWindowText() const;
    // Returns a bare handle, null when the window has no child with this id; wrap it in a CWnd to
    // use the methods here.
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    // The rectangle is in screen coordinates. To place something relative to a parent window, pass
    // it through the parent's ScreenToClient() first.
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ScreenToClient(RECT* rect) const;
    // Returns the icon set before for that size, or null if there was none. The window does not
    // take ownership, so the icon must outlive its use there.
    HICON SetIcon(HICON icon, BOOL bigIcon)
    {
        return reinterpret_cast<HICON>(
            SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
    }
    virtual BOOL DestroyWindow();

    // A message box owned by this window. Without a caption of its own it
    // carries the application's name.
    int MessageBox(const wchar_t* text, const wchar_t* caption = nullptr, UINT type = MB_OK);

    // The message being handled now, for Default().
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

protected:
    // The system's default handling of the message being handled now.
    LRESULT Default();

    // Neither handler is virtual: a derived class hides it with its own version and calls this one
    // for the default brush or drawing.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT drawItem);

    // Default() reads this instead of taking arguments, so a nested message that overwrites it
    // must put the outer one back before the outer handler goes on.
    CurrentMessage m_current{};
};

// Colour requests arrive as seven messages; handlers get the kind as CTLCOLOR_*.
#define AFX_CTLCOLOR_ENTRY(msg)                                                                    \
    {msg, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT& result) {            \
         CDC dc(reinterpret_cast<HDC>(wParam));                                                    \
         CWnd control(reinterpret_cast<HWND>(lParam));                                             \
         result = reinterpret_cast<LRESULT>(                                                       \
             AFX_TARGET->OnCtlColor(&dc, &control, (msg) - WM_CTLCOLORMSGBOX));                    \
         return true;                                                                              \
     }},

// The seven messages are numbered in the same order as the CTLCOLOR_* values, so subtracting
// WM_CTLCOLORMSGBOX gives the kind: WM_CTLCOLORSTATIC is 0x0138, less 0x0132 leaves 6,
// CTLCOLOR_STATIC. The CDC and CWnd passed to the handler are locals of the entry, so their
// addresses must not be kept after it returns.
#define ON_WM_CTLCOLOR()                                                                           \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX)                                                          \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT)                                                            \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX)                                                         \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORBTN)                                                             \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORDLG)                                                             \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR)                                                       \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC)

// The class using this must supply OnPaint(), as CWnd has none. It has to validate the update
// region, usually through BeginPaint, or Windows keeps sending WM_PAINT.
#define ON_WM_PAINT()                                                                              \
    {WM_PAINT, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM, LRESULT& result) {                     \
         AFX_TARGET->OnPaint();                                                                    \
         result = 0;                                                                               \
         return true;                                                                              \
     }},

#define ON_WM_QUERYDRAGICON()                                                                      \
    {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM, LRESULT& result) {             \
         result = reinterpret_cast<LRESULT>(AFX_TARGET->OnQueryDragIcon());                        \
         return true;                                                                              \
     }},

// The handler returns nothing, so TRUE is reported whatever it did. The first argument is the
// control's id, or 0 when a menu sent the request.
#define ON_WM_DRAWITEM()                                                                           \
    {WM_DRAWITEM, 0, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT& result) {    \
         AFX_TARGET->OnDrawItem(static_cast<int>(wParam),                                          \
                                reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));                       \
         result = TRUE;                                                                            \
         return true;                                                                              \
     }},
