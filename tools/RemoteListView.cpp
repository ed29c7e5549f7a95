#include "tools/RemoteListView.h"

#include <commctrl.h>

namespace {

constexpr int kTextCapacity = 512; // characters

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

// Item record and text buffer side by side in the other process.
struct RemoteItem {
    LVITEMW item;
    wchar_t text[kTextCapacity];
};

bool ReadCell(HANDLE process, HWND list, const RemoteBlock& block, int index, int subItem, std::wstring& text,
              LPARAM* param)
{
    auto* remote = reinterpret_cast<RemoteItem*>(block.Address());
    LVITEMW item{};
    item.mask = LVIF_TEXT | (param != nullptr ? LVIF_PARAM : 0u);
    item.iItem = index;
    item.iSubItem = subItem;
    item.pszText = remote->text;
    item.cchTextMax = kTextCapacity;
    const wchar_t empty = L'\0';
    if (!::WriteProcessMemory(process, &remote->item, &item, sizeof item, nullptr) ||
        !::WriteProcessMemory(process, remote->text, &empty, sizeof empty, nullptr))
        return false;
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&remote->item), SMTO_ABORTIFHUNG, 5000,
                               &answer))
        return false;
    RemoteItem local{};
    if (!::ReadProcessMemory(process, remote, &local, sizeof local, nullptr))
        return false;
    // The list may answer with a pointer to its own copy of the text instead.
    if (local.item.pszText != remote->text && local.item.pszText != nullptr) {
        if (!::ReadProcessMemory(process, local.item.pszText, local.text, sizeof local.text, nullptr))
            return false;
    }
    local.text[kTextCapacity - 1] = L'\0';
    text = local.text;
    if (param != nullptr)
        *param = local.item.lParam;
    return true;
}

} // namespace

std::vector<ListRow> ReadListRows(HANDLE process, HWND list)
{
    RemoteBlock block(process, sizeof(RemoteItem));
    if (block.Address() == nullptr)
        return {};
    DWORD_PTR count = 0;
    if (!::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count))
        return {};
    std::vector<ListRow> rows;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        ListRow row;
        if (!ReadCell(process, list, block, i, 0, row.label, &row.mark) ||
            !ReadCell(process, list, block, i, 1, row.value, nullptr))
            return {};
        rows.push_back(row);
    }
    return rows;
}
