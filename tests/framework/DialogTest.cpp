// No exception from a message handler unwinds through the system's dialog
// manager: the framework's dialog procedure stops it at its own frame. A
// failed initialisation ends the modal run with -1; a failed command leaves
// the dialog running.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/Dialog.h"
#include "resource.h"

namespace {

constexpr UINT kFailingCommand = 40001;

class FailingDialog : public CDialog {
public:
    explicit FailingDialog(bool failInit) : CDialog(IDD_PROBE_WINDOW), m_failInit(failInit) {}

    int commandsRun = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_failInit)
            throw std::runtime_error("initialisation failed");
        // Both are taken before the dialog would first show: the failing
        // command, then Cancel, which ends the run if the dialog outlived it.
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(kFailingCommand, BN_CLICKED), 0);
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }

    void OnFailingCommand()
    {
        ++commandsRun;
        throw std::runtime_error("command failed");
    }

private:
    bool m_failInit;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FailingDialog, CDialog)
ON_COMMAND(kFailingCommand, &FailingDialog::OnFailingCommand)
END_MESSAGE_MAP()

TEST(DialogExceptionBarrier, FailedInitialisationEndsTheModalRunWithMinusOne)
{
    FailingDialog dlg(true);
    INT_PTR result = 0;
    EXPECT_NO_THROW(result = dlg.DoModal());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the dialog window outlived its run";
}

TEST(DialogExceptionBarrier, FailedCommandLeavesTheDialogRunning)
{
    FailingDialog dlg(false);
    INT_PTR result = 0;
    EXPECT_NO_THROW(result = dlg.DoModal());
    EXPECT_EQ(dlg.commandsRun, 1);
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
