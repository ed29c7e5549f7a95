#pragma once

#include <windows.h>

#include <type_traits>
#include <utility>

// Owns one handle and closes it on scope exit with the function that belongs
// to it (CloseHandle, FindClose, RegCloseKey, DestroyWindow...). Both
// null and INVALID_HANDLE_VALUE mean "none": the creating functions disagree
// on which one says failure.
template <class T, auto Close> class CUniqueHandle {
public:
    CUniqueHandle() = default;
    // Takes over a handle the caller opened.
    explicit CUniqueHandle(T handle) : m_handle(handle) {}
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;
    CUniqueHandle(CUniqueHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, T{})) {}
    CUniqueHandle& operator=(CUniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_handle, T{}));
        return *this;
    }
    ~CUniqueHandle() { reset(); }

    T get() const { return m_handle; }
    explicit operator bool() const { return IsValid(m_handle); }

    // Closes what is held (if anything) and takes over `handle`.
    void reset(T handle = T{})
    {
        const T old = std::exchange(m_handle, handle);
        if (IsValid(old))
            Close(old);
    }
    // For out-parameters: closes what is held first, so nothing leaks.
    T* put()
    {
        reset();
        return &m_handle;
    }

private:
    static bool IsValid(T handle)
    {
        if constexpr (std::is_same_v<T, HANDLE>)
            return handle != nullptr && handle != INVALID_HANDLE_VALUE;
        else
            return handle != nullptr;
    }

    T m_handle{};
};

// A process, thread, file or event handle.
using CHandle = CUniqueHandle<HANDLE, &::CloseHandle>;
// A FindFirstFile search.
using CFindHandle = CUniqueHandle<HANDLE, &::FindClose>;
// An opened registry key.
using CRegKey = CUniqueHandle<HKEY, &::RegCloseKey>;
// A library loaded by a plain LoadLibrary (a system library goes through
// CSystemLibrary instead).
using CLibrary = CUniqueHandle<HMODULE, &::FreeLibrary>;
// A plain window made here that no object of the framework destroys.
using CWindowHandle = CUniqueHandle<HWND, &::DestroyWindow>;
