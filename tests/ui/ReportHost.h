#pragma once

#include "resource.h"
#include "tests/support/Findings.h"
#include "ui/CheckerDlg.h"

// The real main dialog, created modeless, without the check run: it only
// takes its list control, so that a test can set the findings itself and
// then build the reports from them.
class ReportHost : public CCheckerDlg {
public:
    ReportHost() { Create(IDD_TARNIXCHECKER_DIALOG); }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        InitResults();
        return TRUE;
    }
};
