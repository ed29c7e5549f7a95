#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Objects where 64-bit Windows puts a program's memory: above 4 GB. Under
// Wine a 64-bit program's stacks, heaps and blocks lie below 4 GB, where a
// pointer cut to 32 bits loses nothing and every such fault goes unseen.
//
// A test first takes every free region below 4 GB (LowMemoryReservation),
// then builds its objects in blocks of its own above it (HighObject), each at
// an address whose low 32 bits fall inside the reserved space: a pointer to
// it cut to 32 bits points at memory that nothing can touch, and touching it
// ends the test program with a line that names the object and both
// addresses. A thread started with the space taken (RunOnHighStack) gets its
// stack above 4 GB too, and with it every record the system builds there for
// the thread's messages.
//
// A 32-bit program has no memory above 4 GB: there nothing is reserved, the
// blocks lie wherever the system puts them, and no address is checked.
constexpr bool kHasHighMemory = sizeof(void*) == 8;

// Success when `p` lies above 4 GB; else a failure that says where `what` lies.
::testing::AssertionResult AboveFourGigabytes(const void* p, const char* what);

// Every free region below 4 GB, reserved for this object's lifetime. While it
// lives, following a pointer into that space ends the test program with a
// line naming the high block (or thread stack) whose pointer was cut. One at
// a time.
class LowMemoryReservation {
public:
    LowMemoryReservation();
    ~LowMemoryReservation();
    LowMemoryReservation(const LowMemoryReservation&) = delete;
    LowMemoryReservation& operator=(const LowMemoryReservation&) = delete;

    // Committed memory above 4 GB, named for the line that a cut pointer to
    // it brings; throws std::bad_alloc when there is none.
    void* AllocateHigh(size_t size, const std::string& name) const;
    void FreeHigh(void* block) const;

    // Names `size` bytes at `begin` (a thread's stack) for that line.
    void Name(const void* begin, size_t size, const std::string& name) const;
    void Forget(const void* begin) const;

    // The line for an access at `address`, or empty when it is none of a cut pointer's.
    std::string DescribeCut(uintptr_t address) const;

private:
    struct Region {
        uintptr_t begin;
        uintptr_t end;
        std::string name;
    };

    bool Reserved(uintptr_t address) const;

    std::vector<Region> m_reserved;
    // Where the next block's low 32 bits go: inside the largest reserved
    // region below 2 GB, where a cut pointer lands whether it is extended
    // with zeros or with its sign.
    mutable uintptr_t m_nextLow = 0;
    uintptr_t m_lowEnd = 0;
    mutable std::mutex m_lock;
    mutable std::vector<Region> m_named;
    void* m_handler = nullptr;
};

// One object of type T, built in a block above 4 GB of its own; destroyed
// and freed on scope exit.
template <class T> class HighObject {
public:
    template <class... Args>
    HighObject(const LowMemoryReservation& low, const std::string& name, Args&&... args)
        : m_low(low), m_block(low.AllocateHigh(sizeof(T), name)), m_object(Build(std::forward<Args>(args)...))
    {
    }
    ~HighObject()
    {
        m_object->~T();
        m_low.FreeHigh(m_block);
    }
    HighObject(const HighObject&) = delete;
    HighObject& operator=(const HighObject&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    template <class... Args> T* Build(Args&&... args)
    {
        try {
            return new (m_block) T(std::forward<Args>(args)...);
        } catch (...) {
            m_low.FreeHigh(m_block);
            throw;
        }
    }

    const LowMemoryReservation& m_low;
    void* m_block;
    T* m_object;
};

// Runs `body` on a thread of its own and returns once it has ended. The
// system allocates the thread's stack with the low space taken, so the
// body's locals lie above 4 GB, and so do the records that the system and
// the common controls build on the stack for the thread's windows (a list's
// drawing notifications, a button's drawing request).
void RunOnHighStack(const LowMemoryReservation& low, const std::function<void()>& body);
