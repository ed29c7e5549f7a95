// Linked into the programs that test plain rules: any window created on the
// test thread fails the test that created it, so that a rule which quietly
// came to need a window shows at once.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

HHOOK g_hook = nullptr;

LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const wchar_t* className = create->lpcs->lpszClass;
        const bool named = className != nullptr && !IS_INTRESOURCE(className);
        char text[256] = "(an atom)";
        if (named)
            ::WideCharToMultiByte(CP_UTF8, 0, className, -1, text, sizeof text, nullptr, nullptr);
        ADD_FAILURE() << "a window of class " << text << " was created";
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

class NoWindows : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_hook = ::SetWindowsHookExW(WH_CBT, &WatchCreation, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(g_hook, nullptr) << "cannot watch window creation: " << ::GetLastError();
    }
    void TearDown() override
    {
        if (g_hook != nullptr)
            ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment* const g_noWindows = ::testing::AddGlobalTestEnvironment(new NoWindows);

} // namespace
