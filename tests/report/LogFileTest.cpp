// The log file as bytes on disk, and the confirmation that follows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Handle.h"
#include "tests/report/GoldenLogs.h"
#include "tests/report/ReportHost.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TempDir.h"

namespace {

// Copies a raw resource into a string by pointer and size, so zero bytes inside the log survive. A
// missing resource gives an empty string, which the parameterised test asserts against before it
// compares anything.
std::string GoldenLog(int id)
{
    // A null module means the executable that started the process, so the golden files must be
    // linked into the test program itself.
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (found == nullptr)
        return {};
    // The locked bytes belong to the loaded module: there is nothing to free, and the string takes
    // its own copy.
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
    return std::string(bytes, ::SizeofResource(nullptr, found));
}

// Presses the log button's operation once and answers what it shows.
std::vector<MessageBoxInfo> WriteLog(CCheckerDlg& dlg)
{
    // The watcher has to be in place before the call, so that a box raised inside it is answered
    // with IDOK.
    MessageBoxWatcher watcher({IDOK});
    dlg.WriteLogFile();
    return watcher.Seen();
}

void ExpectConfirmation(const MessageBoxInfo& box, HWND owner)
{
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.text, kLogWritten);
    EXPECT_EQ(box.caption, L"");
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
}

// The name becomes part of the test's name, so it must be unique and hold only characters that
// GoogleTest accepts there. The last field is the resource id that GoldenLog loads.
struct GoldenCase {
    const char* name;
    Findings findings;
    int golden;
};

// The same findings as golden/make_golden.py.
const GoldenCase kGoldenCases[] = {
    {"FullCheckMixedResults",
     {IDYES, {2, 0}, {3, 0}, 9, "9.0c", {true, true, false}, {true, false, false}},
     IDR_LOG_FULL_MIXED},
    {"SimpleCheck", {IDNO, {3, 0}, {3, 0}, 9, "9.0c", {false, true, false}, {true, false, true}}, IDR_LOG_SIMPLE},
    {"VertexShader1",
     {IDYES, {1, 1}, {1, 4}, 8, "8.1b", {true, true, true}, {true, true, true}},
     IDR_LOG_VERTEX_SHADER_1},
    {"DirectX00", {0, {0, 0}, {0, 0}, 0, "0.0", {false, false, false}, {false, false, false}}, IDR_LOG_DIRECTX_0_0},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would print as the
// raw bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogFile : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(LogFile, IsTheGoldenFileByteForByte)
{
    const GoldenCase& c = GetParam();
    const std::string expected = GoldenLog(c.golden);
    ASSERT_FALSE(expected.empty());
    TempDir dir(true);
    ReportHost dlg;
    ASSERT_NE(dlg.m_hWnd, nullptr);
    SetFindings(dlg.Results(), c.findings);

    const std::vector<MessageBoxInfo> boxes = WriteLog(dlg);

    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectConfirmation(boxes[0], dlg.m_hWnd);
}

INSTANTIATE_TEST_SUITE_P(Findings, LogFile, ::testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

TEST(LogFileRewrite, EachPressRewritesTheWholeFile)
{
    TempDir dir(true);
    // Longer than the report: any byte left over from it would show.
    const std::string stale(2000, 'x');
    {
        // CREATE_NEW fails if the file is already there, so the test knows that it starts from its
        // own stale content. The share mode of 0 locks out other opens, hence the inner block,
        // which closes the handle before the dialog writes.
        const CHandle file(::CreateFileW(L"output.log", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(file.get(), stale.data(), static_cast<DWORD>(stale.size()), &written, nullptr);
    }
    ReportHost dlg;
    ASSERT_NE(dlg.m_hWnd, nullptr);
    SetFindings(dlg.Results(), kGoldenCases[0].findings);
    const std::string expected = GoldenLog(IDR_LOG_FULL_MIXED);

    // One watcher with two answers spans both presses, so the boxes are counted together at the
    // end.
    MessageBoxWatcher watcher({IDOK, IDOK});
    dlg.WriteLogFile();
    // The first comparison shows that the 2000 stale bytes are gone, the second that a report is
    // not appended to the one before it.
    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected);
    dlg.WriteLogFile();
    EXPECT_EQ(ReadFileBytes(dir.File(L"output.log")), expected);

    const std::vector<MessageBoxInfo> boxes = watcher.Seen();
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxInfo& box : boxes)
        ExpectConfirmation(box, dlg.m_hWnd);
}

TEST(LogFileUnwritable, NoFileAndNoMessage)
{
    TempDir dir(true);
    // A directory by the log's name: the open fails as in a read-only place.
    ASSERT_TRUE(::CreateDirectoryW(L"output.log", nullptr));
    ReportHost dlg;
    ASSERT_NE(dlg.m_hWnd, nullptr);
    SetFindings(dlg.Results(), kGoldenCases[0].findings);

    const std::vector<MessageBoxInfo> boxes = WriteLog(dlg);

    EXPECT_TRUE(boxes.empty());
    const DWORD attributes = ::GetFileAttributesW(L"output.log");
    // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a missing path would pass as
    // a directory below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    WIN32_FIND_DATAW found;
    const CFindHandle search(::FindFirstFileW(L"output.log\\*", &found));
    int entries = 0;
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            // Even an empty directory can list "." and "..", so they add 0 and any other name adds
            // 1.
            entries += name != L"." && name != L"..";
        } while (::FindNextFileW(search.get(), &found));
    }
    EXPECT_EQ(entries, 0);
}

} // namespace
