#pragma once

#include <objbase.h>

// A single-threaded COM apartment for one scope. When the thread already
// lives in another apartment model CoInitialize fails; that failure is not
// balanced, and the caller carries on inside whatever apartment the thread has.
class CComApartment {
public:
    CComApartment() : m_entered(SUCCEEDED(::CoInitialize(nullptr))) {}
    ~CComApartment()
    {
        if (m_entered)
            ::CoUninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

    // Whether this scope entered the apartment (and so will leave it).
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};
