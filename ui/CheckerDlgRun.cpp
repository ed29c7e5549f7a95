// The check run: what the main dialog does while it initialises, before it is
// first shown. The checks themselves are the run's; the dialog asks the
// question and shows the failure message.
#include "resource.h"
#include "ui/CheckerDlg.h"

BOOL CCheckerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    Trace("InitResults");
    InitResults();

    Trace("Direct3DCreate9");
    const bool haveDirect3D = CreateDirect3D();
    // The provider's slow start-up runs while the player reads the question
    // (or the message that there is no Direct3D), in a probe process of its
    // own. Started only now: beside Direct3DCreate9 the two compete for the
    // disk and, on two cores, for the processor, and the question comes later.
    StartDxDiagQuery();
    if (!haveDirect3D) {
        MessageBox(AfxLoadString(IDS_NO_DIRECTX).c_str(), nullptr, MB_OK);
    } else {
        // Without Direct3D there is no full check to offer, so the question
        // (and its warning about the screen) is asked only when it can run.
        Trace("AskCheckMode");
        Results().checkMode = MessageBox(AfxLoadString(IDS_CHECK_QUESTION).c_str(), L" 注意", MB_YESNO);
    }

    RunChecks(Results().checkMode);
    Trace("FillResultTable");
    FillResultTable();
    return TRUE;
}

void CCheckerDlg::InitResults()
{
    SetWindowText(AfxLoadString(IDS_WINDOW_TITLE));
    ResetFindings();
    AfxInitCommonControls();
    m_list.Attach(GetDlgItem(IDC_RESULT_LIST));
}
