#include "tools/RemoteListView.h"

#include <commctrl.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kTextCapacity = 512; // characters
// A list answers within milliseconds; a list that does not answer in this long is hung.
constexpr DWORD kAnswerMs = 5000;

// A block of memory in another process, freed on scope exit.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, size_t size)
        : m_process(process), m_address(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {
    }
    ~RemoteBlock()
    {
        if (m_address != nullptr)
            ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    char* Address() const { return static_cast<char*>(m_address); }

private:
    HANDLE m_process;
    void* m_address;
};

// LVITEMW as a process of the list's own width lays it out: the list view
// reads the record in its own process, so a 64-bit reader writes the 32-bit
// layout for a 32-bit list. Pointer is the target's pointer-sized integer.
template <typename Pointer> struct ItemRecord {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    Pointer pszText;
    int cchTextMax;
    int iImage;
    Pointer lParam;
    int iIndent;
    int iGroupId;
    UINT cColumns;
    Pointer puColumns;
    Pointer piColFmt;
    int iGroup;
};
static_assert(sizeof(ItemRecord<UINT_PTR>) == sizeof(LVITEMW), "the own-width record is LVITEMW");
static_assert(offsetof(ItemRecord<UINT_PTR>, lParam) == offsetof(LVITEMW, lParam));

// Item record and text buffer side by side in the other process.
template <typename Pointer> struct RemoteItem {
    ItemRecord<Pointer> item;
    wchar_t text[kTextCapacity];
};

// What went wrong, with the system's error code.
std::string Failed(const char* what)
{
    return std::string(what) + " failed, error " + std::to_string(::GetLastError());
}

// Sends a list-view message and waits for its answer at most kAnswerMs.
// Not SMTO_ABORTIFHUNG: it refuses at once a thread that has not looked at
// its messages for 5 s, which is just what a dialog has done when it shows
// at the end of a long initialisation; the list then answers a moment later.
bool Ask(HWND list, UINT message, LPARAM lParam, DWORD_PTR* answer)
{
    return ::SendMessageTimeoutW(list, message, 0, lParam, SMTO_NORMAL, kAnswerMs, answer) != 0;
}

// Reads one cell; returns what failed, or an empty string.
template <typename Pointer>
std::string ReadCell(HANDLE process, HWND list, const RemoteBlock& block, int index, int subItem, std::wstring& text,
                     LPARAM* param)
{
    auto* remote = reinterpret_cast<RemoteItem<Pointer>*>(block.Address());
    ItemRecord<Pointer> item{};
    item.mask = LVIF_TEXT | (param != nullptr ? LVIF_PARAM : 0u);
    item.iItem = index;
    item.iSubItem = subItem;
    item.pszText = static_cast<Pointer>(reinterpret_cast<UINT_PTR>(remote->text));
    item.cchTextMax = kTextCapacity;
    const wchar_t empty = L'\0';
    if (!::WriteProcessMemory(process, &remote->item, &item, sizeof item, nullptr) ||
        !::WriteProcessMemory(process, remote->text, &empty, sizeof empty, nullptr))
        return Failed("WriteProcessMemory");
    DWORD_PTR answer = 0;
    if (!Ask(list, LVM_GETITEMW, reinterpret_cast<LPARAM>(&remote->item), &answer))
        return Failed("LVM_GETITEMW");
    RemoteItem<Pointer> local{};
    if (!::ReadProcessMemory(process, remote, &local, sizeof local, nullptr))
        return Failed("ReadProcessMemory");
    // The list may answer with a pointer to its own copy of the text instead.
    const auto* answered = reinterpret_cast<const wchar_t*>(static_cast<UINT_PTR>(local.item.pszText));
    if (answered != remote->text && answered != nullptr) {
        if (!::ReadProcessMemory(process, answered, local.text, sizeof local.text, nullptr))
            return Failed("ReadProcessMemory of the list's own text");
    }
    local.text[kTextCapacity - 1] = L'\0';
    text = local.text;
    if (param != nullptr)
        *param = static_cast<LPARAM>(local.item.lParam);
    return {};
}

template <typename Pointer> ListRead ReadRows(HANDLE process, HWND list)
{
    RemoteBlock block(process, sizeof(RemoteItem<Pointer>));
    if (block.Address() == nullptr)
        return {{}, Failed("VirtualAllocEx")};
    // The list must be able to name the block with a pointer of its own width.
    const auto address = reinterpret_cast<UINT_PTR>(block.Address()) + sizeof(RemoteItem<Pointer>);
    if (address != static_cast<Pointer>(address))
        return {{}, "the list's process cannot name the block placed in it"};
    DWORD_PTR count = 0;
    if (!Ask(list, LVM_GETITEMCOUNT, 0, &count))
        return {{}, Failed("LVM_GETITEMCOUNT")};
    ListRead read;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        ListRow row;
        std::string failure = ReadCell<Pointer>(process, list, block, i, 0, row.label, &row.mark);
        if (failure.empty())
            failure = ReadCell<Pointer>(process, list, block, i, 1, row.value, nullptr);
        if (!failure.empty())
            return {{}, "row " + std::to_string(i) + ": " + failure};
        read.rows.push_back(row);
    }
    return read;
}

} // namespace

ListRead ReadListRows(HANDLE process, HWND list)
{
    // Whether each runs 32-bit code on 64-bit Windows; without an answer the
    // layout cannot be told.
    BOOL listWow64 = FALSE;
    BOOL ownWow64 = FALSE;
    if (!::IsWow64Process(process, &listWow64) || !::IsWow64Process(::GetCurrentProcess(), &ownWow64))
        return {{}, Failed("IsWow64Process")};
    if (listWow64 == ownWow64)
        return ReadRows<UINT_PTR>(process, list);
    if constexpr (sizeof(void*) == 8)
        return ReadRows<std::uint32_t>(process, list);
    return {{}, "a 32-bit reader cannot hand a 64-bit list the addresses of its memory"};
}
