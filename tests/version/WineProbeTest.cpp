// The run's probe as the product starts it, its own exe (here this program,
// which answers as the checker's exe does: tests/support/ProbeStart.cpp),
// against Wine's own diagnostics provider: the provider's answer, and nothing
// of the provider in this process, before or after.
#include <gtest/gtest.h>

#include "checks/CheckHooks.h"
#include "checks/CheckRun.h"
#include "tests/support/DirectXSources.h"

namespace {

ComPtr<IDirect3D9> CreateNothing(UINT)
{
    return {};
}

TEST(ProbeOnWine, AsksWinesProviderOutsideThisProcess)
{
    CheckRun run;
    run.Hooks().createDirect3D = &CreateNothing;
    run.Hooks().dxSources = NoDirectXSources();
    run.StartDxDiagQuery();
    run.RunChecks(0);
    // Wine 8.0's provider says 9, 0, "c"; the files (none here) would say 0.0.
    EXPECT_STREQ(run.Results().dxVersionText, "9.0c");
    EXPECT_EQ(::GetModuleHandleW(L"dxdiagn.dll"), nullptr) << "the provider's library is in this process";
    // No COM apartment left on this thread either: a first CoInitializeEx
    // here succeeds with S_OK, not S_FALSE.
    const HRESULT entered = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(entered, S_OK);
    if (SUCCEEDED(entered))
        ::CoUninitialize();
}

} // namespace
