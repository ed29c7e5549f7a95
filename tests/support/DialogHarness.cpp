#include "tests/support/DialogHarness.h"

#include <thread>

#include "checks/CheckHooks.h"
#include "tests/support/DirectXSources.h"
#include "tests/support/FakeDirect3D9.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/WindowHelpers.h"
#include "tests/support/WindowWaits.h"

namespace {

constexpr DWORD kShowTimeoutMs = 30000;
constexpr DWORD kEndTimeoutMs = 5000;

FakeDirect3D9& QuickRunAdapter()
{
    static FakeDirect3D9 fake;
    return fake;
}

ComPtr<IDirect3D9> CreateQuickRunDirect3D(UINT)
{
    QuickRunAdapter().AddRef();
    return ComPtr<IDirect3D9>(&QuickRunAdapter());
}

void Cancel(HWND dialog, DWORD)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

} // namespace

DialogRun RunDialog(CCheckerDlg& dlg, DialogScript script)
{
    if (script.quick) {
        if (dlg.Hooks().createDirect3D == nullptr)
            dlg.Hooks().createDirect3D = &CreateQuickRunDirect3D;
        if (!dlg.Hooks().dxSources.createProvider)
            dlg.Hooks().dxSources = NoDirectXSources();
    }
    const std::function<void(HWND, DWORD)> act = script.act ? script.act : Cancel;

    DialogRun run;
    MessageBoxWatcher watcher(std::move(script.answers), std::move(script.onBox));
    const DWORD uiThread = ::GetCurrentThreadId();
    std::thread actor([&] {
        HWND dialog = WaitForWindow([] { return FindCheckerDialog(::GetCurrentProcessId()); }, kShowTimeoutMs);
        if (dialog == nullptr)
            return;
        run.shown = true;
        run.title = WindowText(dialog);
        act(dialog, uiThread);
        if (!WaitForDestroyed(dialog, kEndTimeoutMs)) {
            run.leftOpen = true;
            Cancel(dialog, uiThread);
        }
    });
    run.result = dlg.DoModal();
    actor.join();
    run.boxes = watcher.Seen();
    return run;
}

DialogRun RunDialog(CCheckerDlg& dlg, std::function<void(HWND dialog, DWORD uiThread)> act)
{
    DialogScript script;
    script.act = std::move(act);
    return RunDialog(dlg, std::move(script));
}
