// The log on a disk that fills up part-way. This program runs under a file
// size limit (limit-file-size.sh), so writes past 256 bytes fail for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Handle.h"
#include "report/LogFile.h"
#include "tests/support/Findings.h"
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

TEST(LogFileDiskFull, FailsAndLeavesNoPartialFile)
{
    TempDir dir(true);
    ASSERT_TRUE(FilesAreLimited()) << "run this program through limit-file-size.sh";
    const CheckResults findings =
        MakeFindings({IDYES, {3, 0}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, true}});

    EXPECT_FALSE(WriteLog("output.log", LogLines(findings))) << "a report cut short counted as written";
    EXPECT_FALSE(FileExists(dir.File(L"output.log")));
}

} // namespace
