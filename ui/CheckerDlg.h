#pragma once

#include <string>

#include "checks/CheckRun.h"
#include "framework/Afx.h"

// The tool's only window: the check run happens while it initialises, then it
// shows the findings and writes the log on request. The checks are the run's
// own and the reports' contents come from report/; this class asks the
// start-up question, fills the controls and shows the messages.
class CCheckerDlg : public CDialog, private CheckRun {
public:
    explicit CCheckerDlg(CWnd* parent = nullptr);
    ~CCheckerDlg() override;

    // The check run (also the framework's dialog initialisation).
    BOOL OnInitDialog() override;
    void InitResults();
    // The steps after the start-up question: the adapter survey and the
    // game-mode trial, as the run itself takes them.
    using CheckRun::StartDxDiagQuery, CheckRun::RunChecks, CheckRun::QueryHalCaps, CheckRun::QueryDesktopMode,
        CheckRun::CollectBackBufferFormats, CheckRun::FindLargestDisplayMode, CheckRun::CollectDepthFormats,
        CheckRun::TryGameModes, CheckRun::RecordShaderVersions;

    // Reports.
    void FillResultTable();
    void WriteLogFile();

    using CheckRun::Hooks, CheckRun::Results;
    const std::wstring& VerdictText() const { return verdictText; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT drawItem);
    HCURSOR OnQueryDragIcon();
    void OnLogButton();
    void OnCustomDrawList(NMHDR* notify, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    std::wstring verdictText;
    CListCtrl m_list;
    HICON m_hIcon;
};
