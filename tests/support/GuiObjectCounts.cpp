#include "tests/support/GuiObjectCounts.h"

#include <winternl.h>

#include <vector>

namespace {

// One entry of the GDI handle table that the PEB points to; Wine keeps the
// layout of Windows' 64-bit table. An entry is in use while its type is set.
struct GdiHandleEntry {
    ULONGLONG object;
    ULONG owner;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    ULONGLONG userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24);

constexpr size_t kGdiTableEntries = 0x10000;
constexpr size_t kPebGdiTableOffset = 0xF8; // PEB::GdiSharedHandleTable, 64-bit

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

long CountGdiTableEntries(HANDLE process)
{
    static const auto query = reinterpret_cast<QueryInformationProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (query == nullptr)
        return -1;
    PROCESS_BASIC_INFORMATION info{};
    if (query(process, ProcessBasicInformation, &info, sizeof info, nullptr) != 0 || info.PebBaseAddress == nullptr)
        return -1;
    void* table = nullptr;
    const auto* slot = reinterpret_cast<const char*>(info.PebBaseAddress) + kPebGdiTableOffset;
    if (!::ReadProcessMemory(process, slot, &table, sizeof table, nullptr) || table == nullptr)
        return -1;
    std::vector<GdiHandleEntry> entries(kGdiTableEntries);
    if (!::ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(GdiHandleEntry), nullptr))
        return -1;
    long used = 0;
    for (const GdiHandleEntry& e : entries) {
        if (e.type != 0)
            ++used;
    }
    return used;
}

struct WindowCensus {
    DWORD pid;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM lParam)
{
    ++reinterpret_cast<WindowCensus*>(lParam)->count;
    return TRUE;
}

void CountWindowAndChildren(HWND hWnd, WindowCensus& census)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid != census.pid)
        return;
    ++census.count;
    ::EnumChildWindows(hWnd, &CountChild, reinterpret_cast<LPARAM>(&census));
}

BOOL CALLBACK CountTopLevel(HWND hWnd, LPARAM lParam)
{
    CountWindowAndChildren(hWnd, *reinterpret_cast<WindowCensus*>(lParam));
    return TRUE;
}

long CountWindows(DWORD pid)
{
    WindowCensus census{pid, 0};
    ::EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&census));
    // EnumWindows leaves out message-only windows (COM's apartment windows among them).
    for (HWND hWnd = ::FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); hWnd != nullptr;
         hWnd = ::FindWindowExW(HWND_MESSAGE, hWnd, nullptr, nullptr))
        CountWindowAndChildren(hWnd, census);
    return census.count;
}

} // namespace

GuiObjectCounts CountGuiObjects(HANDLE process)
{
    GuiObjectCounts counts;
    ::SetLastError(ERROR_SUCCESS);
    const DWORD gdi = ::GetGuiResources(process, GR_GDIOBJECTS);
    const DWORD user = ::GetGuiResources(process, GR_USEROBJECTS);
    if (gdi != 0 || ::GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) {
        counts.gdi = static_cast<long>(gdi);
        counts.user = static_cast<long>(user);
        counts.fromSystem = true;
        return counts;
    }
    counts.gdi = CountGdiTableEntries(process);
    counts.user = CountWindows(::GetProcessId(process));
    return counts;
}

GuiObjectCounts SettledGuiObjects(HANDLE process, HWND window)
{
    if (window != nullptr)
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    GuiObjectCounts last = CountGuiObjects(process);
    for (int i = 0; i < 20; ++i) {
        ::Sleep(50);
        const GuiObjectCounts now = CountGuiObjects(process);
        if (now.gdi == last.gdi && now.user == last.user)
            return now;
        last = now;
    }
    return last;
}
