#pragma once

#include <windows.h>

#include <string>

#include "framework/Wnd.h"

class CDialog;

// One data exchange between a dialog's controls and its members.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate; // TRUE: controls to members; FALSE: members to controls
};

// Exchanges the text of control `id` with `value`.
void DDX_Text(CDataExchange* dx, int id, std::wstring& value);

// A dialog made from a template in the program's resources, run modally
// (DoModal) or created modeless (Create). The object destroys its window when
// it is destroyed, if the window still exists.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
    ~CDialog() override;

    // Runs the dialog to its end; returns the value given to EndDialog, or -1
    // when the dialog could not be created.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless from a template; visible only if the template says so.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);

    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result) { ::EndDialog(m_hWnd, result); }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    // The area that the dialog opens in the middle of: its owner's window
    // while that shows, else the work area of the dialog's monitor, the
    // screen less the taskbar, which may stand at any of its edges.
    virtual RECT CentringArea() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CenterWindow();
    bool m_modal = false;
};
