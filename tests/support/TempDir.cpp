/*
 * Gives each test a folder of its own and small helpers to read, write and look for files in it.
 * The constructor makes the folder and may enter it; the destructor goes back to the previous
 * directory first and then deletes the tree.
 */
#include "tests/support/TempDir.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "framework/Handle.h"

namespace {
// Works depth first, because RemoveDirectoryW takes only an empty folder. Attributes are reset
// before each deletion, since a read-only file would refuse it.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    const CFindHandle find(::FindFirstFileW((path + L"\\*").c_str(), &data));
    if (find) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(find.get(), &data));
    }
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(path.c_str());
}
} // namespace

TempDir::TempDir(bool enter)
{
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, base);
    // The process id keeps programs running side by side apart, the shared counter the folders
    // within one. If an earlier process with the same id left a folder behind, creation fails and
    // the next number is tried.
    for (;;) {
        m_path = std::wstring(base) + L"tarnix-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(counter++);
        if (::CreateDirectoryW(m_path.c_str(), nullptr))
            break;
    }
    if (enter) {
        wchar_t current[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, current);
        m_previous = current;
        ::SetCurrentDirectoryW(m_path.c_str());
    }
}

TempDir::~TempDir()
{
    // Windows does not remove a folder that is a process's current directory, so it is left before
    // the tree goes.
    if (!m_previous.empty())
        ::SetCurrentDirectoryW(m_previous.c_str());
    RemoveTree(m_path);
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // returned below.
    out.close();
    return static_cast<bool>(out);
}

bool FileExists(const std::wstring& path)
{
    // A folder counts as existing too.
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
