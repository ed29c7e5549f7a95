// Linked into the programs that test plain rules: any window created on any
// thread of the program fails the test that created it, so that a rule which
// quietly came to need a window shows at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<int> g_unwatchedThreads{0};

LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_watching) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const wchar_t* className = create->lpcs->lpszClass;
        const bool named = className != nullptr && !IS_INTRESOURCE(className);
        char text[256] = "(an atom)";
        if (named)
            ::WideCharToMultiByte(CP_UTF8, 0, className, -1, text, sizeof text, nullptr, nullptr);
        ADD_FAILURE() << "a window of class " << text << " was created";
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A hook watches one thread; each thread gets its own as it starts, the
// process's first one included. The system drops a thread's hook as the
// thread ends.
void WatchThisThread()
{
    if (::SetWindowsHookExW(WH_CBT, &WatchCreation, nullptr, ::GetCurrentThreadId()) == nullptr)
        ++g_unwatchedThreads;
}

// The loader calls the image's TLS callbacks for the process's start and for
// every thread that starts after it, whoever starts it.
void NTAPI OnThreadStart(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_THREAD_ATTACH)
        WatchThisThread();
}

class NoWindows : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(g_unwatchedThreads, 0) << "cannot watch window creation on every thread";
        g_watching = true;
    }
    void TearDown() override
    {
        g_watching = false;
        EXPECT_EQ(g_unwatchedThreads, 0) << "threads were started whose window creation could not be watched";
    }
};

[[maybe_unused]] ::testing::Environment* const g_noWindows = ::testing::AddGlobalTestEnvironment(new NoWindows);

} // namespace

// Among the image's TLS callbacks, which the C runtime gathers from the
// .CRT$XLA..XLZ sections.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK g_tarnixWatchThreads = &OnThreadStart;
