#include "ui/CheckerDlg.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CCheckerDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_LOG_BUTTON, &CCheckerDlg::OnLogButton)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_RESULT_LIST, &CCheckerDlg::OnCustomDrawList)
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CCheckerDlg::CCheckerDlg(CWnd* parent)
    : CDialog(IDD_TARNIXCHECKER_DIALOG, parent),
      m_hIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
}

// The findings and the verdict free themselves; CDialog destroys the window
// if it still exists. The icon is a shared resource icon: not destroyed.
CCheckerDlg::~CCheckerDlg() = default;

void CCheckerDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_VERDICT, verdictText);
}

HCURSOR CCheckerDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CCheckerDlg::OnLogButton()
{
    WriteLogFile();
}
