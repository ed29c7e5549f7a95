// The log button's operation on the real dialog: output.log in the current
// directory, and the confirmation the dialog owns. The dialog object lies
// above 4 GB, where 64-bit Windows puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/report/GoldenCases.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/HighMemory.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TempDir.h"
#include "tests/ui/ReportHost.h"

namespace {

void ExpectConfirmation(const MessageBoxInfo& box, HWND owner)
{
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.text, kLogWritten);
    EXPECT_EQ(box.caption, L"");
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
}

TEST(LogButton, EachPressRewritesTheLogAndConfirms)
{
    TempDir dir(true);
    // Longer than the report: any byte left over from it would show.
    ASSERT_TRUE(WriteFileBytes(dir.File(L"output.log"), std::string(2000, 'x')));
    const LowMemoryReservation low;
    const HighObject<ReportHost> dlg(low, "the main dialog");
    ASSERT_TRUE(ReadyAboveFourGigabytes(dlg));
    SetFindings(dlg->Results(), kGoldenCases[0].findings);
    const std::string expected = GoldenLog(kGoldenCases[0].golden);
    ASSERT_FALSE(expected.empty());

    MessageBoxWatcher watcher({IDOK, IDOK});
    dlg->WriteLogFile();
    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected);
    dlg->WriteLogFile();
    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected);

    const std::vector<MessageBoxInfo> boxes = watcher.Seen();
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxInfo& box : boxes)
        ExpectConfirmation(box, dlg->m_hWnd);
}

TEST(LogButton, NoMessageWhenTheLogCannotBeWritten)
{
    TempDir dir(true);
    // A directory by the log's name: the open fails as in a read-only place.
    ASSERT_TRUE(::CreateDirectoryW(L"output.log", nullptr));
    const LowMemoryReservation low;
    const HighObject<ReportHost> dlg(low, "the main dialog");
    ASSERT_TRUE(ReadyAboveFourGigabytes(dlg));
    SetFindings(dlg->Results(), kGoldenCases[0].findings);

    MessageBoxWatcher watcher({IDOK});
    dlg->WriteLogFile();

    EXPECT_TRUE(watcher.Seen().empty());
}

} // namespace
