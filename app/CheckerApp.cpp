#include "app/CheckerApp.h"

#include "checks/DxDiagProbeMain.h"
#include "resource.h"
#include "ui/CheckerDlg.h"

BEGIN_MESSAGE_MAP(CCheckerApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

// The one application object.
CCheckerApp theApp;

BOOL CCheckerApp::InitInstance()
{
    // A start as the diagnostics provider's probe (checks/DxDiagProbeMain.h)
    // asks the provider, answers its checker and ends here, before anything
    // else is loaded or shown.
    if (IsDxDiagProbeStart(::GetCommandLineW()))
        RunDxDiagProbe(::GetCommandLineW());

    AfxInitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(L"アプリケーション ウィザードで生成されたローカル アプリケーション");

    CCheckerDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has closed: end the program without a message loop.
    return FALSE;
}
