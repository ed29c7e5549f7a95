#pragma once

#include <memory>
#include <string>

#include "checks/CheckResults.h"
#include "framework/Afx.h"

struct CheckHooks; // checks/CheckHooks.h: the run's seams, for tests

// The tool's only window: the check run happens while it initialises, then it
// shows the findings and writes the log on request.
class CCheckerDlg : public CDialog {
public:
    explicit CCheckerDlg(CWnd* parent = nullptr);
    ~CCheckerDlg() override;

    // The check run (also the framework's dialog initialisation).
    BOOL OnInitDialog() override;
    void InitResults();
    void RunChecks(CheckMode checkMode);

    // Adapter survey.
    void QueryHalCaps();
    void QueryDesktopMode();
    void CollectBackBufferFormats();
    void FindLargestDisplayMode();
    void CollectDepthFormats();
    void RecordShaderVersions();

    // Game-mode trial (full check only).
    void TryGameModes();

    // Reports.
    void FillResultTable();
    void WriteLogFile();

    const CheckResults& Results() const { return m_results; }
    CheckResults& Results() { return m_results; }
    const std::wstring& VerdictText() const { return verdictText; }
    CheckHooks& Hooks() { return *m_hooks; }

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
    void RunStep(const char* name, void (CCheckerDlg::*step)());
    void Trace(const char* name);

    CheckResults m_results;
    std::wstring verdictText;
    CListCtrl m_list;
    HICON m_hIcon;
    std::unique_ptr<CheckHooks> m_hooks;
};
