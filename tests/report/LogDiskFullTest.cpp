// The log on a disk that fills up part-way. This program runs under a file
// size limit (limit-file-size.sh), so writes past 256 bytes fail for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Handle.h"
#include "tests/report/ReportHost.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TempDir.h"

namespace {

// True when a file cannot grow past 256 bytes here.
bool FilesAreLimited()
{
    BOOL ok = FALSE;
    DWORD written = 0;
    const std::string bytes(1024, 'x');
    {
        const CHandle file(::CreateFileW(L"probe.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        if (!file)
            return false;
        ok = ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    ::DeleteFileW(L"probe.bin");
    return !ok || written < bytes.size();
}

TEST(LogFileDiskFull, NoConfirmationAndNoPartialFile)
{
    TempDir dir(true);
    ASSERT_TRUE(FilesAreLimited()) << "run this program through limit-file-size.sh";
    ReportHost dlg;
    ASSERT_NE(dlg.m_hWnd, nullptr);
    SetFindings(dlg.Results(), {IDYES, {3, 0}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, true}});

    std::vector<MessageBoxInfo> boxes;
    {
        MessageBoxWatcher watcher({IDOK});
        dlg.WriteLogFile();
        boxes = watcher.Seen();
    }

    EXPECT_TRUE(boxes.empty()) << "a report cut short was confirmed";
    EXPECT_FALSE(FileExists(dir.File(L"output.log")));
}

} // namespace
