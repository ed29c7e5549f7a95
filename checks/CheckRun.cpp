// The check run: what the main dialog does while it initialises, before it is
// first shown.
#include <cstring>

#include "checks/CheckHooks.h"
#include "checks/Direct3D.h"
#include "resource.h"
#include "ui/CheckerDlg.h"

BOOL CCheckerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    RunStep("InitResults", &CCheckerDlg::InitResults);

    Trace("Direct3DCreate9");
    auto create = m_hooks->createDirect3D != nullptr ? m_hooks->createDirect3D : &CreateSystemDirect3D9;
    m_results.direct3d = create(Direct3DSdkVersion);
    if (!m_results.direct3d) {
        MessageBox(AfxLoadString(IDS_NO_DIRECTX).c_str(), nullptr, MB_OK);
    } else {
        // Without Direct3D there is no full check to offer, so the question
        // (and its warning about the screen) is asked only when it can run.
        Trace("AskCheckMode");
        m_results.checkMode = MessageBox(AfxLoadString(IDS_CHECK_QUESTION).c_str(), L" 注意", MB_YESNO);
    }

    RunChecks(m_results.checkMode);
    RunStep("FillResultTable", &CCheckerDlg::FillResultTable);
    return TRUE;
}

void CCheckerDlg::InitResults()
{
    SetWindowText(AfxLoadString(IDS_WINDOW_TITLE));
    m_results.fullscreenBackBufferFormats.Clear();
    m_results.windowedBackBufferFormats.Clear();
    m_results.fullscreenDepthFormats.Clear();
    m_results.windowedDepthFormats.Clear();
    AfxInitCommonControls();
    m_list.Attach(GetDlgItem(IDC_RESULT_LIST));
    m_results.checkMode = 0;
}

void CCheckerDlg::RunChecks(CheckMode checkMode)
{
    // Every survey step and the trial go through the Direct3D object; without
    // one their fields keep their zero start, which the reports show as
    // findings.
    if (m_results.direct3d) {
        RunStep("QueryHalCaps", &CCheckerDlg::QueryHalCaps);
        RunStep("QueryDesktopMode", &CCheckerDlg::QueryDesktopMode);
        RunStep("CollectBackBufferFormats", &CCheckerDlg::CollectBackBufferFormats);
        RunStep("FindLargestDisplayMode", &CCheckerDlg::FindLargestDisplayMode);
        RunStep("CollectDepthFormats", &CCheckerDlg::CollectDepthFormats);
        if (IsFullCheck(checkMode))
            RunStep("TryGameModes", &CCheckerDlg::TryGameModes);
        RunStep("RecordShaderVersions", &CCheckerDlg::RecordShaderVersions);
    }
    // Nothing after this point needs Direct3D.
    m_results.direct3d.reset();

    Trace("DetectDirectXVersion");
    DWORD packed = 0;
    char text[sizeof m_results.dxVersionText] = {};
    CDirectXVersionDetector detector(m_hooks->dxSources);
    detector.DetectDirectXVersion(&packed, text, static_cast<int>(sizeof text));
    m_results.dxVersion = UnpackDirectXVersion(packed);
    text[sizeof text - 1] = '\0';
    std::memcpy(m_results.dxVersionText, text, sizeof text);
}

void CCheckerDlg::RunStep(const char* name, void (CCheckerDlg::*step)())
{
    Trace(name);
    (this->*step)();
}

void CCheckerDlg::Trace(const char* name)
{
    if (m_hooks->onStep)
        m_hooks->onStep(name);
}
