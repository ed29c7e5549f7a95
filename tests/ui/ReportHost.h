#pragma once

#include <gtest/gtest.h>

#include "resource.h"
#include "tests/support/Findings.h"
#include "tests/support/HighMemory.h"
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

// The host as the report tests take it: its window made, and in a 64-bit
// build its object above 4 GB, where a pointer cut to 32 bits cannot pass.
inline ::testing::AssertionResult ReadyAboveFourGigabytes(const HighObject<ReportHost>& dlg)
{
    if (kHasHighMemory) {
        if (::testing::AssertionResult high = AboveFourGigabytes(dlg.get(), "the main dialog"); !high)
            return high;
    }
    if (dlg->m_hWnd == nullptr)
        return ::testing::AssertionFailure() << "the main dialog has no window";
    return ::testing::AssertionSuccess();
}
