#pragma once

#include <windows.h>

// Device contexts and GDI objects. Each holder owns what it created and gives
// it back on scope exit; a plain CDC only borrows a handle.
class CDC {
public:
    CDC() = default;
    explicit CDC(HDC hdc) : m_hDC(hdc) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }

    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
};

// BeginPaint / EndPaint for one WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND hWnd) : m_hWnd(hWnd) { m_hDC = ::BeginPaint(hWnd, &m_ps); }
    ~CPaintDC() override { ::EndPaint(m_hWnd, &m_ps); }
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

// GetDC / ReleaseDC: a window's client area, or the screen for a null window.
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND hWnd) : m_hWnd(hWnd) { m_hDC = ::GetDC(hWnd); }
    ~CClientDC() override
    {
        if (m_hDC != nullptr)
            ::ReleaseDC(m_hWnd, m_hDC);
    }

private:
    HWND m_hWnd;
};

// A memory device context compatible with another one; deleted on scope exit.
class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(HDC compatibleWith) { m_hDC = ::CreateCompatibleDC(compatibleWith); }
    ~CMemoryDC() override
    {
        if (m_hDC != nullptr)
            ::DeleteDC(m_hDC);
    }
};

// A bitmap loaded from the resources; deleted on scope exit.
class CBitmap {
public:
    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap()
    {
        if (m_hBitmap != nullptr)
            ::DeleteObject(m_hBitmap);
    }

    // A second load replaces the first bitmap, which is deleted.
    bool LoadBitmap(HINSTANCE instance, UINT id)
    {
        const auto loaded = static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
        if (m_hBitmap != nullptr)
            ::DeleteObject(m_hBitmap);
        m_hBitmap = loaded;
        return m_hBitmap != nullptr;
    }
    SIZE GetSize() const
    {
        BITMAP bm{};
        if (m_hBitmap != nullptr)
            ::GetObjectW(m_hBitmap, sizeof bm, &bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    HBITMAP m_hBitmap = nullptr;
};

// Any other GDI object made here (a brush, a DIB section); deleted on scope
// exit. Select it with CSelectObject so it is deselected first.
template <class T> class CGdiObject {
public:
    CGdiObject() = default;
    explicit CGdiObject(T handle) : m_handle(handle) {}
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    CGdiObject(CGdiObject&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    CGdiObject& operator=(CGdiObject&& other) noexcept
    {
        if (this != &other) {
            reset(other.m_handle);
            other.m_handle = nullptr;
        }
        return *this;
    }
    ~CGdiObject() { reset(); }

    T get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset(T handle = nullptr)
    {
        const T old = m_handle;
        m_handle = handle;
        if (old != nullptr)
            ::DeleteObject(old);
    }

private:
    T m_handle = nullptr;
};

// Selects a GDI object into a device context and restores the previous one on
// scope exit, before the object or the context is deleted.
class CSelectObject {
public:
    CSelectObject(HDC hdc, HGDIOBJ object) : m_hDC(hdc), m_old(::SelectObject(hdc, object)) {}
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;
    ~CSelectObject()
    {
        if (m_old != nullptr)
            ::SelectObject(m_hDC, m_old);
    }

private:
    HDC m_hDC;
    HGDIOBJ m_old;
};
