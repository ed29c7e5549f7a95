/*
 * Carries the program from its entry point through start-up, the message loop and exit. The
 * application object registers itself in g_app as it is constructed; AfxWinMain fetches it, fills
 * in its module handle and name, and runs its initialisation hooks before the loop. The name comes
 * from the constructor, the string table or the module's file name, in that order.
 */
#include "framework/WinApp.h"

#include <commctrl.h>

#include "framework/SystemLibrary.h"

namespace {
CWinApp* g_app = nullptr;

// String id of the optional application title in the string table.
constexpr UINT kAppTitleStringId = 57344;

std::wstring ModuleBaseName(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A result equal to the buffer size means the path was cut short, so the buffer doubles,
        // from 260 to 520 characters and on, until the path fits with its terminator.
        DWORD n = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name;
}

std::wstring ApplicationName(HINSTANCE instance)
{
    const wchar_t* title = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself, which
    // need not end in a null, so the returned length bounds the copy.
    const int length = ::LoadStringW(instance, kAppTitleStringId, reinterpret_cast<LPWSTR>(&title), 0);
    if (length > 0)
        return std::wstring(title, static_cast<size_t>(length));
    return ModuleBaseName(instance);
}
} // namespace

CWinApp::CWinApp(const wchar_t* appName)
{
    if (appName != nullptr)
        m_appName = appName;
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::InitModule(HINSTANCE instance)
{
    m_hInstance = instance;
    if (m_appName.empty())
        m_appName = ApplicationName(instance);
}

int CWinApp::Run()
{
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    m_exitCode = static_cast<int>(msg.wParam);
    return ExitInstance();
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetResourceHandle()
{
    return ::GetModuleHandleW(nullptr);
}

std::wstring AfxLoadString(UINT id)
{
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

const wchar_t* AfxGetAppName()
{
    if (g_app != nullptr) {
        // The name may be asked for before AfxWinMain has set it, so it is worked out on demand.
        // The returned pointer holds only while m_appName is unchanged.
        if (g_app->m_appName.empty())
            g_app->InitModule(AfxGetResourceHandle());
        return g_app->m_appName.c_str();
    }
    // Without an application object (a test program), the module names itself.
    static const std::wstring name = ApplicationName(AfxGetResourceHandle());
    return name.c_str();
}

void AfxInitCommonControls()
{
    static CSystemLibrary comctl32(L"comctl32.dll");
    if (auto init = comctl32.Function<void(WINAPI*)()>("InitCommonControls"))
        init();
}

int AfxWinMain(HINSTANCE instance)
{
    RestrictLibrarySearchToSystem();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    app->InitModule(instance);
    // A FALSE from InitApplication also skips InitInstance; either way the loop is not entered and
    // ExitInstance supplies the exit code.
    if (!app->InitApplication() || !app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
