#include "tests/support/DialogHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "checks/CheckHooks.h"
#include "tests/support/DirectXSources.h"
#include "tests/support/EndTestProgram.h"
#include "tests/support/FakeDirect3D9.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/WindowHelpers.h"
#include "tests/support/WindowWaits.h"

namespace {

// The quick run shows in a fraction of a second and the system's full check
// in a few; a dialog that closes at all closes at once.
constexpr DWORD kShowTimeoutMs = 30000;
constexpr DWORD kEndTimeoutMs = 5000;
// What a modal run returns when the harness had to end it.
constexpr INT_PTR kEndedByHarness = -2;
constexpr DWORD kPollMs = 5;
using Clock = std::chrono::steady_clock;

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
        if (!dlg.Hooks().dxSources.systemDirectory)
            dlg.Hooks().dxSources = NoDirectXSources();
        if (dlg.Hooks().dxDiagProbe.empty())
            dlg.Hooks().dxDiagProbe = kNoProbeProgram;
    }
    const std::function<void(HWND, DWORD)> act = script.act ? script.act : Cancel;

    DialogRun run;
    MessageBoxWatcher watcher(std::move(script.answers), std::move(script.onBox));
    const DWORD uiThread = ::GetCurrentThreadId();
    bool ignoredCancel = false;
    std::atomic<bool> returned{false};
    std::thread actor([&] {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kShowTimeoutMs);
        HWND dialog = nullptr;
        while (!returned && (dialog = FindCheckerDialog(::GetCurrentProcessId())) == nullptr) {
            // A modal run still going without a dialog to end cannot be ended from here.
            if (Clock::now() > deadline)
                EndTestProgram("the checker's dialog did not show within " + std::to_string(kShowTimeoutMs / 1000) +
                               " s");
            ::Sleep(kPollMs);
        }
        if (dialog == nullptr)
            return;
        run.shown = true;
        run.title = WindowText(dialog);
        act(dialog, uiThread);
        if (WaitForDestroyed(dialog, kEndTimeoutMs))
            return;
        run.leftOpen = true;
        Cancel(dialog, uiThread);
        if (WaitForDestroyed(dialog, kEndTimeoutMs))
            return;
        // The dialog manager's own end, which no handler of the dialog can refuse.
        ignoredCancel = true;
        ::EndDialog(dialog, kEndedByHarness);
    });
    run.result = dlg.DoModal();
    returned = true;
    actor.join();
    if (ignoredCancel)
        ADD_FAILURE() << "the checker's dialog did not close within " << kEndTimeoutMs / 1000
                      << " s of Cancel; the harness ended it";
    run.boxes = watcher.Seen();
    return run;
}

DialogRun RunDialog(CCheckerDlg& dlg, std::function<void(HWND dialog, DWORD uiThread)> act)
{
    DialogScript script;
    script.act = std::move(act);
    return RunDialog(dlg, std::move(script));
}
