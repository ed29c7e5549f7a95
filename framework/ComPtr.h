#pragma once

#include <unknwn.h>

#include <utility>

// Holds one reference to a COM object and releases it on scope exit.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference that the caller already holds.
    explicit ComPtr(T* p) : m_p(p) {}
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_p, nullptr));
        return *this;
    }
    ~ComPtr() { reset(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Releases the held object (if any) and takes over `p`.
    void reset(T* p = nullptr)
    {
        T* old = std::exchange(m_p, p);
        if (old != nullptr)
            old->Release();
    }
    // For out-parameters: releases what is held first, so nothing leaks.
    T** put()
    {
        reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};
