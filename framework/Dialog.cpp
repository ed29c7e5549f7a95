/*
 * Connects dialog windows to C++ objects: DoModal and Create pass the object's address to the
 * system, and DialogProc ties it to the window when WM_INITDIALOG arrives. From then on each
 * message goes through HandleMessage to the message maps, and commands the dialog leaves alone are
 * offered to the application object. Text moves between controls and members through UpdateData,
 * once on opening and again on OK. The tie ends at WM_NCDESTROY, which clears m_hWnd.
 */
#include "framework/Dialog.h"

#include "framework/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void DDX_Text(CDataExchange* dx, int id, std::wstring& value)
{
    HWND control = dx->m_pDlgWnd->GetDlgItem(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowTextW(control, value.c_str());
        return;
    }
    CWnd wnd(control);
    value = wnd.GetWindowText();
}

CDialog::~CDialog()
{
    // WM_NCDESTROY has already nulled m_hWnd if the window went first. Otherwise its closing
    // messages still arrive here, but derived overrides no longer run, because that part of the
    // object is gone.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

INT_PTR CDialog::DoModal()
{
    // Set before the call, since WM_INITDIALOG arrives inside it and the catch in DialogProc reads
    // the flag.
    m_modal = true;
    HWND parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    INT_PTR result = ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), parent,
                                       &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    m_modal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    // OnInitDialog runs before this returns, and DialogProc has stored m_hWnd by then, so the
    // returned handle is only tested.
    HWND hWnd = ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId),
                                     parent != nullptr ? parent->m_hWnd : nullptr, &CDialog::DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    return hWnd != nullptr;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // Push the members into the controls before the dialog is first shown.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // The controls must be read while they exist; the members keep the text after the window is
    // gone.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

RECT CDialog::CentringArea() const
{
    RECT area{};
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner != nullptr && ::IsWindowVisible(owner)) {
        ::GetWindowRect(owner, &area);
        return area;
    }
    MONITORINFO mi{sizeof mi};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

void CDialog::CenterWindow()
{
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const RECT area = CentringArea();
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // Example: an area from 100 to 900 and a width of 300 give 100 + (800 - 300) / 2 = 350. Adding
    // area.left matters when the area does not start at 0.
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Messages whose answer a dialog procedure returns itself instead of through
// DWLP_MSGRESULT.
static bool ReturnsDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler can cause another message to this dialog before it returns. Restore puts the outer
    // message back on every way out, exceptions included.
    const CurrentMessage outer = m_current;
    m_current = {message, wParam, lParam};
    struct Restore {
        CurrentMessage& slot;
        CurrentMessage value;
        ~Restore() { slot = value; }
    } restore{m_current, outer};

    if (message == WM_INITDIALOG) {
        const BOOL focusDefault = OnInitDialog();
        // The template asks for no position of its own: open in the middle.
        CenterWindow();
        return focusDefault;
    }

    LRESULT result = 0;
    bool handled = false;
    if (message == WM_COMMAND) {
        handled = OnCmdMsg(LOWORD(wParam), HIWORD(wParam), wParam, lParam, result);
        // Commands that the dialog does not take go on to the application.
        if (!handled && AfxGetApp() != nullptr)
            handled = AfxGetApp()->OnCmdMsg(LOWORD(wParam), HIWORD(wParam), wParam, lParam, result);
    } else {
        handled = DispatchToMessageMap(message, wParam, lParam, result);
    }
    // FALSE leaves the message to the dialog manager's default handling.
    if (!handled)
        return FALSE;
    if (ReturnsDirectly(message))
        return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

// The object is bound by its whole pointer: on 64-bit Windows it lies above
// 4 GB, and 32 bits of it point elsewhere.
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
    }
    // WM_SETFONT and the like arrive before WM_INITDIALOG binds the object.
    if (self == nullptr)
        return FALSE;

    // Handled before the message maps, so a map row for WM_NCDESTROY would not run.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, DWLP_USER, 0);
        self->m_hWnd = nullptr;
        if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == self)
            AfxGetApp()->m_pMainWnd = nullptr;
        return FALSE;
    }

    // No exception may unwind through the system's dialog manager.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ::OutputDebugStringW(L"TarnixChecker: a message handler failed\n");
        // Ending with -1 makes DoModal report the same value as a failed creation. After a failure
        // in any other message the dialog stays open.
        if (message == WM_INITDIALOG && self->m_modal)
            ::EndDialog(hWnd, -1);
        return FALSE;
    }
}
