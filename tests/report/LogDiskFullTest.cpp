// The log on a disk that fills up part-way. This program runs under a file
// size limit (limit-file-size.sh), so writes past 256 bytes fail for real.
// The report is held in the stream's buffer until its close, as on Windows,
// so the failure shows only there: nothing written before the close fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/Handle.h"
#include "report/LogFile.h"
#include "report/LogWriter.h"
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

// The bytes of `path` that have reached the disk; all of them when unknown.
ULONGLONG BytesOnDisk(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return ~0ULL;
    return static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// True when lines written by the log writer stay in the stream's buffer: then
// a full disk can show only when the report is flushed at its end.
bool WriterHoldsLinesUntilTheEnd()
{
    struct Closer {
        void operator()(FILE* stream) const { std::fclose(stream); }
    };
    bool held = false;
    {
        const std::unique_ptr<FILE, Closer> stream(std::fopen("held.log", "wt"));
        if (!stream)
            return false;
        CLogWriter log;
        for (const char* value : {"9.0c", "", "OK"}) {
            log.WriteText(stream.get(), "  label ");
            log.WriteLine(stream.get(), value);
        }
        held = BytesOnDisk(L"held.log") == 0;
    }
    ::DeleteFileW(L"held.log");
    return held;
}

TEST(LogFileDiskFull, FailsAndLeavesNoPartialFile)
{
    TempDir dir(true);
    ASSERT_TRUE(FilesAreLimited()) << "run this program through limit-file-size.sh";
    ASSERT_TRUE(WriterHoldsLinesUntilTheEnd())
        << "the log writer sends its lines to the disk one by one: a full disk shows before the close, not at it";
    const CheckResults findings =
        MakeFindings({IDYES, {3, 0}, {3, 0}, 9, "9.0c", {true, true, true}, {true, true, true}});

    EXPECT_FALSE(WriteLog("output.log", LogLines(findings))) << "a report cut short counted as written";
    EXPECT_FALSE(FileExists(dir.File(L"output.log")));
}

} // namespace
