#include "tests/support/GuiObjectCounts.h"

#include <winternl.h>

#include <vector>

#include "tests/support/WindowHelpers.h"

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
// Where the 64-bit PEB keeps GdiSharedHandleTable, and its ImageBaseAddress
// beside the 32-bit PEB's.
constexpr ULONG_PTR kPeb64GdiTableOffset = 0xF8;
constexpr ULONG_PTR kPeb64ImageBaseOffset = 0x10;
constexpr ULONG_PTR kPeb32ImageBaseOffset = 0x08;
constexpr ULONG_PTR kWinePageSize = 0x1000;

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// `size` bytes of the other process at `address` into `value`.
bool ReadRemote(HANDLE process, ULONG_PTR address, void* value, size_t size)
{
    return ::ReadProcessMemory(process, reinterpret_cast<const void*>(address), value, size, nullptr) != FALSE;
}

// The PEB of the process of this reader's own width, as the system gives it;
// 0 when it cannot be had.
ULONG_PTR OwnWidthPeb(HANDLE process)
{
    static const auto query = reinterpret_cast<QueryInformationProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (query == nullptr)
        return 0;
    PROCESS_BASIC_INFORMATION info{};
    if (query(process, ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
        return 0;
    return reinterpret_cast<ULONG_PTR>(info.PebBaseAddress);
}

// The 64-bit PEB of the process, where a 64-bit Wine keeps the table's
// address for a process of either width: under WoW64 a 32-bit process's own
// PEB leaves it empty (on a 32-bit Windows, below, that PEB holds it). A
// 64-bit reader is given it by the system. A 32-bit reader is given the
// 32-bit PEB, one page above the 64-bit one in Wine's layout: the guess is
// taken only when both name the same image. 0 when it cannot be found.
ULONG_PTR Peb64(HANDLE process)
{
    const ULONG_PTR peb = OwnWidthPeb(process);
    if (peb == 0)
        return 0;
    if constexpr (sizeof(void*) == 8)
        return peb;
    ULONG image32 = 0;
    ULONGLONG image64 = 0;
    if (peb < kWinePageSize || !ReadRemote(process, peb + kPeb32ImageBaseOffset, &image32, sizeof image32) ||
        !ReadRemote(process, peb - kWinePageSize + kPeb64ImageBaseOffset, &image64, sizeof image64) ||
        image64 != image32)
        return 0;
    return peb - kWinePageSize;
}

// Where the 32-bit PEB keeps GdiSharedHandleTable: there Wine keeps it on a
// 32-bit Windows, whose processes have no 64-bit PEB.
constexpr ULONG_PTR kPeb32GdiTableOffset = 0x94;

// Whether this 32-bit process runs on a 32-bit Windows: no WoW64 under it.
bool OnWindows32()
{
    if constexpr (sizeof(void*) == 8)
        return false;
    BOOL wow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) && !wow64;
}

// The address of the process's GDI table; 0 when it cannot be read.
ULONGLONG GdiTableAddress(HANDLE process)
{
    if (OnWindows32()) {
        const ULONG_PTR peb = OwnWidthPeb(process);
        ULONG table32 = 0;
        if (peb == 0 || !ReadRemote(process, peb + kPeb32GdiTableOffset, &table32, sizeof table32))
            return 0;
        return table32;
    }
    const ULONG_PTR peb = Peb64(process);
    ULONGLONG table = 0;
    if (peb == 0 || !ReadRemote(process, peb + kPeb64GdiTableOffset, &table, sizeof table))
        return 0;
    return table;
}

long CountGdiTableEntries(HANDLE process)
{
    const ULONGLONG table = GdiTableAddress(process);
    if (table == 0 || table != static_cast<ULONG_PTR>(table))
        return -1;
    std::vector<GdiHandleEntry> entries(kGdiTableEntries);
    if (!ReadRemote(process, static_cast<ULONG_PTR>(table), entries.data(), entries.size() * sizeof(GdiHandleEntry)))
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

std::optional<GuiObjectCounts> SettledGuiObjects(HANDLE process, HWND window, DWORD timeoutMs)
{
    if (!WaitUntilHandled(window, timeoutMs))
        return std::nullopt;
    GuiObjectCounts last = CountGuiObjects(process);
    for (int i = 0; i < 20; ++i) {
        if (!WaitUntilHandled(window, timeoutMs))
            return std::nullopt;
        const GuiObjectCounts now = CountGuiObjects(process);
        if (now.gdi == last.gdi && now.user == last.user)
            return now;
        last = now;
    }
    return last;
}
