// The probe window on its own: its class information, the window template 131
// makes, and its buttons.
#include <gtest/gtest.h>

#include <string>

#include "checks/SubWindow.h"
#include "resource.h"
#include "tests/support/HighMemory.h"
#include "tests/support/WindowCloser.h"
#include "tests/support/WindowHelpers.h"

namespace {

TEST(SubWindow, IsADialogByItsRunTimeClass)
{
    CSubWindow probe;
    const CRuntimeClass* cls = probe.GetRuntimeClass();
    EXPECT_STREQ(cls->m_lpszClassName, "CSubWindow");
    EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CDialog));
    EXPECT_TRUE(probe.IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_FALSE(RUNTIME_CLASS(CDialog)->IsDerivedFrom(RUNTIME_CLASS(CSubWindow)));
}

TEST(SubWindow, CreatedModelessItStaysHiddenWithoutParent)
{
    CSubWindow probe;
    ASSERT_TRUE(probe.Create(IDD_PROBE_WINDOW));
    const HWND window = probe.m_hWnd;
    ASSERT_NE(window, nullptr);

    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(::GetParent(window), nullptr);
    EXPECT_EQ(::GetWindow(window, GW_OWNER), nullptr);
    EXPECT_EQ(WindowText(window), L"Dialog");
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), static_cast<LONG>(WS_POPUP | WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(style & WS_VISIBLE, 0);

    // 186 x 95 dialog units of client area.
    RECT units{0, 0, 186, 95};
    ::MapDialogRect(window, &units);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);

    EXPECT_EQ(WindowText(probe.GetDlgItem(IDOK)), L"OK");
    EXPECT_EQ(WindowText(probe.GetDlgItem(IDCANCEL)), L"キャンセル");
    EXPECT_EQ(::GetWindowLongW(probe.GetDlgItem(IDOK), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);

    EXPECT_TRUE(probe.DestroyWindow());
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(probe.m_hWnd, nullptr);
}

TEST(SubWindow, DestructorDestroysAWindowLeftAlive)
{
    HWND window = nullptr;
    {
        CSubWindow probe;
        probe.Create(IDD_PROBE_WINDOW);
        window = probe.m_hWnd;
        ASSERT_TRUE(::IsWindow(window));
    }
    EXPECT_FALSE(::IsWindow(window));
}

// Run modally (the framework shows a modal dialog), each button ends it with
// its own id. The object lies above 4 GB, where 64-bit Windows puts the trial's
// probe windows.
TEST(SubWindow, ButtonsEndAModalRunWithTheirId)
{
    const LowMemoryReservation low;
    for (int button : {IDOK, IDCANCEL}) {
        const HighObject<CSubWindow> probe(low, "the probe window");
        if (kHasHighMemory) {
            ASSERT_TRUE(AboveFourGigabytes(probe.get(), "the probe window"));
        }
        WindowCloser closer(L"Dialog", button);
        EXPECT_EQ(probe->DoModal(), button);
        EXPECT_NE(closer.Closed(), nullptr);
    }
}

} // namespace
