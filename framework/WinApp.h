#pragma once

#include <windows.h>

#include <string>

#include "framework/CmdTarget.h"

class CWnd;

// The application object. Exactly one exists, constructed during static
// initialisation; the entry point finds it through AfxGetApp().
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitApplication() { return TRUE; }
    // Returns FALSE to end the program without entering the message loop.
    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();
    virtual int ExitInstance() { return m_exitCode; }

    // Names the registry key of the program's settings. The program keeps no
    // settings, so nothing is ever written under it.
    void SetRegistryKey(const wchar_t* companyName) { m_registryKey = companyName; }

    // The help command. The tool ships no help file, so there is nothing to open.
    void OnHelp() {}

    // Sets the application name and module handle; called by the entry point.
    void InitModule(HINSTANCE instance);

    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;
    std::wstring m_appName;
    std::wstring m_registryKey;

protected:
    int m_exitCode = 0;
};

CWinApp* AfxGetApp();
// The name message boxes carry when they have no caption of their own: the
// string table's application title, else the program file's name without its
// extension.
const wchar_t* AfxGetAppName();
HINSTANCE AfxGetResourceHandle();
// String `id` of the program's string table; empty when there is none.
std::wstring AfxLoadString(UINT id);

// The control-container step of start-up; no dialog here holds an ActiveX
// control, so there is nothing to set up.
inline void AfxEnableControlContainer() {}

// Registers the common control classes (the list view among them), with
// comctl32.dll loaded from the system directory only. It stays loaded.
void AfxInitCommonControls();

int AfxWinMain(HINSTANCE instance);
