#include "tests/support/HighMemory.h"

#include <cstdio>
#include <thread>

#include "tests/support/EndTestProgram.h"

namespace {

constexpr uint64_t kLowHalf = 0xFFFFFFFFu;
// Windows places every allocation on this boundary.
constexpr uintptr_t kGranularity = 0x10000;
// Left between two blocks, so that a cut pointer just past one names no other.
constexpr uintptr_t kGap = kGranularity;
// Below this a cut pointer widened with its sign comes back the same.
constexpr uintptr_t kTwoGigabytes = 0x80000000u;

const LowMemoryReservation* g_active = nullptr;

uintptr_t RoundUp(uintptr_t value)
{
    return (value + kGranularity - 1) & ~(kGranularity - 1);
}

std::string Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// The first look at every access violation of the process: one inside the
// reserved space came through a cut pointer, and nothing sensible can follow
// it, so the program ends there, saying what was cut.
LONG CALLBACK OnAccessViolation(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2 || g_active == nullptr)
        return EXCEPTION_CONTINUE_SEARCH;
    const std::string cut = g_active->DescribeCut(record->ExceptionInformation[1]);
    if (cut.empty())
        return EXCEPTION_CONTINUE_SEARCH;
    EndTestProgram(cut + (record->ExceptionInformation[0] == 1 ? " (a write)" : " (a read)"));
}

} // namespace

::testing::AssertionResult AboveFourGigabytes(const void* p, const char* what)
{
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    if (address > kLowHalf)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " lies at " << Hex(address) << ", below 4 GB";
}

LowMemoryReservation::LowMemoryReservation()
{
    if constexpr (!kHasHighMemory)
        return;
    const auto top = static_cast<uintptr_t>(kLowHalf) + 1;
    for (uintptr_t address = kGranularity; address < top;) {
        MEMORY_BASIC_INFORMATION region{};
        if (::VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) == 0)
            break;
        const auto base = reinterpret_cast<uintptr_t>(region.BaseAddress);
        const uintptr_t next = base + region.RegionSize;
        address = next;
        if (region.State != MEM_FREE)
            continue;
        const uintptr_t begin = RoundUp(base);
        const uintptr_t end = (next < top ? next : top) & ~(kGranularity - 1);
        // Some free space the system keeps for itself (Wine refuses 2 to 4 GB).
        if (begin >= end ||
            ::VirtualAlloc(reinterpret_cast<void*>(begin), end - begin, MEM_RESERVE, PAGE_NOACCESS) == nullptr)
            continue;
        m_reserved.push_back({begin, end, {}});
        const uintptr_t lowEnd = end < kTwoGigabytes ? end : kTwoGigabytes;
        if (begin < lowEnd && lowEnd - begin > m_lowEnd - m_nextLow) {
            m_nextLow = begin;
            m_lowEnd = lowEnd;
        }
    }
    g_active = this;
    m_handler = ::AddVectoredExceptionHandler(1, &OnAccessViolation);
}

LowMemoryReservation::~LowMemoryReservation()
{
    if (m_handler != nullptr)
        ::RemoveVectoredExceptionHandler(m_handler);
    if (g_active == this)
        g_active = nullptr;
    for (const Region& region : m_reserved)
        ::VirtualFree(reinterpret_cast<void*>(region.begin), 0, MEM_RELEASE);
}

void* LowMemoryReservation::AllocateHigh(size_t size, const std::string& name) const
{
    void* block = nullptr;
    if constexpr (kHasHighMemory) {
        std::lock_guard<std::mutex> lock(m_lock);
        const uintptr_t low = m_nextLow;
        if (low != 0 && m_lowEnd - low >= size) {
            // The first free stretch above 4 GB with these low 32 bits.
            for (uint64_t high = 1; block == nullptr && high < 0x7FFF; ++high)
                block = ::VirtualAlloc(reinterpret_cast<void*>(static_cast<uintptr_t>(high << 32 | low)), size,
                                       MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            m_nextLow = RoundUp(low + size) + kGap;
        }
    }
    // Without room in the reserved space the system chooses; with the low
    // space taken it can only choose above it.
    if (block == nullptr)
        block = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr)
        throw std::bad_alloc();
    Name(block, size, name);
    return block;
}

void LowMemoryReservation::FreeHigh(void* block) const
{
    Forget(block);
    ::VirtualFree(block, 0, MEM_RELEASE);
}

void LowMemoryReservation::Name(const void* begin, size_t size, const std::string& name) const
{
    const auto address = reinterpret_cast<uintptr_t>(begin);
    std::lock_guard<std::mutex> lock(m_lock);
    m_named.push_back({address, address + size, name});
}

void LowMemoryReservation::Forget(const void* begin) const
{
    const auto address = reinterpret_cast<uintptr_t>(begin);
    std::lock_guard<std::mutex> lock(m_lock);
    std::erase_if(m_named, [address](const Region& region) { return region.begin == address; });
}

bool LowMemoryReservation::Reserved(uintptr_t address) const
{
    for (const Region& region : m_reserved) {
        if (address >= region.begin && address < region.end)
            return true;
    }
    return false;
}

std::string LowMemoryReservation::DescribeCut(uintptr_t address) const
{
    if constexpr (!kHasHighMemory)
        return {};
    // A pointer cut to 32 bits and widened again, with zeros or with its sign.
    const auto wide = static_cast<uint64_t>(address);
    const uint64_t high = wide >> 32;
    if (high != 0 && high != kLowHalf)
        return {};
    const uint64_t low = wide & kLowHalf;
    // The lock may be held by the very thread that faulted; then the line
    // names no block rather than wait for ever.
    std::unique_lock<std::mutex> lock(m_lock, std::try_to_lock);
    if (lock.owns_lock()) {
        for (const Region& region : m_named) {
            const uint64_t whole = (static_cast<uint64_t>(region.begin) & ~kLowHalf) | low;
            if (whole >= region.begin && whole < region.end)
                return "a pointer into " + region.name + " at " + Hex(region.begin) +
                       " was cut to 32 bits: it reached " + Hex(wide) + " in place of " + Hex(whole);
        }
    }
    if (!Reserved(address))
        return {};
    return "a pointer above 4 GB was cut to 32 bits: " + Hex(wide) + " lies in the reserved space below 4 GB";
}

void RunOnHighStack(const LowMemoryReservation& low, const std::function<void()>& body)
{
    std::thread thread([&] {
        MEMORY_BASIC_INFORMATION stack{};
        ::VirtualQuery(&stack, &stack, sizeof stack);
        const auto* top = static_cast<const char*>(reinterpret_cast<NT_TIB*>(::NtCurrentTeb())->StackBase);
        const auto* bottom = static_cast<const char*>(stack.AllocationBase);
        low.Name(bottom, static_cast<size_t>(top - bottom), "the stack of the thread running the test");
        body();
        low.Forget(bottom);
    });
    thread.join();
}
