#include "tests/support/GuiObjectCounts.h"

#include <winternl.h>

#include <vector>

namespace {

// One entry of the GDI handle table that the PEB points to; Wine keeps the
// layout of Windows' 64-bit table in processes of both widths. An entry is in
// use while its type is set.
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
// PEB::GdiSharedHandleTable in the PEB of a 64-bit and of a 32-bit process.
constexpr ULONG_PTR kPeb64GdiTableOffset = 0xF8;
constexpr ULONG_PTR kPeb32GdiTableOffset = 0x94;

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// The address of the process's GDI table, as its own code finds it: in the
// PEB of its own width. A 64-bit reader is given a 32-bit process's 64-bit
// PEB unless it asks for the other by name. 0 when it cannot be read.
ULONGLONG GdiTableAddress(HANDLE process)
{
    static const auto query = reinterpret_cast<QueryInformationProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (query == nullptr)
        return 0;
    BOOL wow64 = FALSE;
    ::IsWow64Process(process, &wow64);
    const bool target32 = wow64 || sizeof(void*) == 4;
    ULONG_PTR peb = 0;
    if (wow64 && sizeof(void*) == 8) {
        if (query(process, ProcessWow64Information, &peb, sizeof peb, nullptr) != 0)
            return 0;
    } else {
        PROCESS_BASIC_INFORMATION info{};
        if (query(process, ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
            return 0;
        peb = reinterpret_cast<ULONG_PTR>(info.PebBaseAddress);
    }
    if (peb == 0)
        return 0;
    ULONGLONG table = 0; // a 32-bit pointer fills its low half
    const ULONG_PTR slot = peb + (target32 ? kPeb32GdiTableOffset : kPeb64GdiTableOffset);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(slot), &table, target32 ? 4 : 8, nullptr))
        return 0;
    return table;
}

long CountGdiTableEntries(HANDLE process)
{
    const ULONGLONG table = GdiTableAddress(process);
    if (table == 0 || table != static_cast<ULONG_PTR>(table))
        return -1;
    std::vector<GdiHandleEntry> entries(kGdiTableEntries);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<ULONG_PTR>(table)), entries.data(),
                             entries.size() * sizeof(GdiHandleEntry), nullptr))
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
