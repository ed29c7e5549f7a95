// The framework's holders: each gives back what it holds when it goes, when
// it takes something else, and never twice after a move.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <thread>
#include <utility>

#include "framework/ComApartment.h"
#include "framework/Gdi.h"
#include "framework/Handle.h"
#include "resource.h"

namespace {

// GetHandleInformation fails once a handle is closed, which lets a test see the close without
// asking the holder.
bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
}

// Unnamed, so each call makes a separate event; the caller must close it.
HANDLE NewEvent()
{
    return ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

TEST(HandleHolder, ClosesOnScopeExitOnResetAndOnceAfterAMove)
{
    HANDLE first = nullptr;
    HANDLE second = nullptr;
    {
        CHandle held(NewEvent());
        first = held.get();
        ASSERT_TRUE(IsOpen(first));
        // The argument runs first, so the new event exists while the old one is still open: the
        // two handle values differ, and first cannot be mistaken for second.
        held.reset(NewEvent());
        second = held.get();
        EXPECT_FALSE(IsOpen(first)) << "reset closes what was held";
        EXPECT_TRUE(IsOpen(second));

        CHandle moved(std::move(held));
        EXPECT_FALSE(held);
        EXPECT_EQ(moved.get(), second);
        EXPECT_TRUE(IsOpen(second));
    }
    EXPECT_FALSE(IsOpen(second)) << "closed on scope exit";
}

TEST(HandleHolder, TakesBothNoneValuesForNone)
{
    // Win32 functions signal failure with null or INVALID_HANDLE_VALUE, depending on the function;
    // FindFirstFileW below returns the latter for a missing folder.
    EXPECT_FALSE(CHandle());
    EXPECT_FALSE(CHandle(INVALID_HANDLE_VALUE));
    WIN32_FIND_DATAW data;
    const CFindHandle search(::FindFirstFileW(L"C:\\no such folder here\\*", &data));
    EXPECT_FALSE(search);
}

TEST(GdiHolders, ABitmapLoadedAgainGivesTheFirstBack)
{
    HBITMAP first = nullptr;
    HBITMAP second = nullptr;
    {
        CBitmap picture;
        ASSERT_TRUE(picture.LoadBitmap(::GetModuleHandleW(nullptr), IDB_BACKGROUND));
        first = picture.m_hBitmap;
        ASSERT_TRUE(picture.LoadBitmap(::GetModuleHandleW(nullptr), IDB_BACKGROUND));
        second = picture.m_hBitmap;
        // GetObjectType answers 0 for a handle that no longer names a GDI object.
        EXPECT_EQ(::GetObjectType(first), 0u) << "the first bitmap is deleted";
        EXPECT_EQ(::GetObjectType(second), static_cast<DWORD>(OBJ_BITMAP));
    }
    EXPECT_EQ(::GetObjectType(second), 0u);
}

TEST(GdiHolders, AnObjectIsDeletedOnScopeExitAndOnReset)
{
    HBRUSH first = nullptr;
    HBRUSH second = nullptr;
    {
        CGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(1, 2, 3)));
        first = brush.get();
        ASSERT_EQ(::GetObjectType(first), static_cast<DWORD>(OBJ_BRUSH));
        brush.reset(::CreateSolidBrush(RGB(4, 5, 6)));
        second = brush.get();
        EXPECT_EQ(::GetObjectType(first), 0u);
    }
    EXPECT_EQ(::GetObjectType(second), 0u);
}

TEST(GdiHolders, ASelectionIsUndoneOnScopeExit)
{
    const CClientDC screen(nullptr);
    ASSERT_NE(screen.GetSafeHdc(), nullptr);
    const HGDIOBJ before = ::GetCurrentObject(screen.GetSafeHdc(), OBJ_BRUSH);
    // Declared outside the block that selects it, so the selection is undone first: a brush must
    // not be deleted while it is still selected into a device context.
    const CGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(1, 2, 3)));
    {
        const CSelectObject select(screen.GetSafeHdc(), brush.get());
        EXPECT_EQ(::GetCurrentObject(screen.GetSafeHdc(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(::GetCurrentObject(screen.GetSafeHdc(), OBJ_BRUSH), before);
}

// The apartment as the holder leaves a thread: "none", "STA" or "MTA".
const char* Apartment()
{
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    // Fails on a thread without COM, unless another thread keeps a multi-threaded apartment alive;
    // "none" relies on no such thread running.
    if (FAILED(::CoGetApartmentType(&type, &qualifier)))
        return "none";
    // The first single-threaded apartment of a process reports APTTYPE_MAINSTA, not APTTYPE_STA,
    // so only MTA is tested for.
    return type == APTTYPE_MTA ? "MTA" : "STA";
}

TEST(ComApartmentHolder, EntersAndLeavesOnlyWhatItEntered)
{
    const char* inside = nullptr;
    const char* after = nullptr;
    bool entered = false;
    // A fresh thread starts without an apartment of its own, and the test runner's thread stays as
    // it was; the join completes the results before they are read.
    std::thread([&] {
        {
            const CComApartment apartment;
            entered = apartment.Entered();
            inside = Apartment();
        }
        after = Apartment();
    }).join();
    EXPECT_TRUE(entered);
    EXPECT_STREQ(inside, "STA");
    EXPECT_STREQ(after, "none");

    // Inside a multi-threaded apartment it cannot enter, and must not leave it.
    std::thread([&] {
        ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            const CComApartment apartment;
            entered = apartment.Entered();
            inside = Apartment();
        }
        // Read before the thread's own CoUninitialize: had the holder left the apartment too, its
        // count would already be zero and this would give "none".
        after = Apartment();
        ::CoUninitialize();
    }).join();
    EXPECT_FALSE(entered);
    EXPECT_STREQ(inside, "MTA");
    EXPECT_STREQ(after, "MTA");
}

} // namespace
