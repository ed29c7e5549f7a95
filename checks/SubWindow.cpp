/*
 * Gives the probe dialog its template and a map chaining to CDialog's.
 */
#include "checks/SubWindow.h"

#include "resource.h"

IMPLEMENT_DYNAMIC(CSubWindow, CDialog)

BEGIN_MESSAGE_MAP(CSubWindow, CDialog)
    ON_BN_CLICKED(IDOK, &CSubWindow::OnOK)
END_MESSAGE_MAP()

CSubWindow::CSubWindow(CWnd* parent) : CDialog(IDD_PROBE_WINDOW, parent) {}
