// tarnix_floor: what the checker's start-up costs on this platform and
// nothing more. It creates the Direct3D 9 object and initialises the DirectX
// diagnostics provider, the two platform services the checker cannot start
// without, and exits. The benchmark holds the checker's start-up against it.
//
//   tarnix_floor.exe [REPORT_FILE [DONE_EVENT]]
//
// Once the work is done it sets the named event DONE_EVENT, if given, so that
// the launcher can stop its clock there (tarnix_launch --done-event); then it
// appends "key: value" lines to REPORT_FILE: its peak working set as the
// system reports it, and whether each service answered. Exit code 0 when both
// answered.
#include <windows.h>

#include <d3d9.h>
#include <ole2.h>
#include <psapi.h>

// The provider's class id is in no import library.
#include <initguid.h>

#include <dxdiag.h>

#include <cstdio>
#include <memory>

#include "checks/Direct3D.h"
#include "framework/ComApartment.h"
#include "framework/ComPtr.h"
#include "framework/Handle.h"

namespace {

// Asks for the checker's own SDK version, so both take the same path.
bool CreateDirect3D()
{
    ComPtr<IDirect3D9> direct3d(::Direct3DCreate9(Direct3DSdkVersion));
    return static_cast<bool>(direct3d);
}

bool InitialiseProvider()
{
    CComApartment apartment;
    ComPtr<IDxDiagProvider> provider;
    if (FAILED(::CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                  reinterpret_cast<void**>(provider.put()))))
        return false;
    DXDIAG_INIT_PARAMS params{};
    params.dwSize = sizeof params;
    params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
    params.bAllowWHQLChecks = FALSE;
    return SUCCEEDED(provider->Initialize(&params));
}

void SignalDone(const wchar_t* name)
{
    const CHandle event(::OpenEventW(EVENT_MODIFY_STATE, FALSE, name));
    if (event)
        ::SetEvent(event.get());
}

SIZE_T PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.PeakWorkingSetSize;
}

void AppendReport(const wchar_t* path, bool direct3d, bool provider)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> file(::_wfopen(path, L"a"), &std::fclose);
    if (!file)
        return;
    std::fprintf(file.get(), "memory.peak_working_set_kb: %llu\ndirect3d: %s\nprovider: %s\n",
                 static_cast<unsigned long long>(PeakWorkingSet() / 1024), direct3d ? "yes" : "no",
                 provider ? "yes" : "no");
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    const bool direct3d = CreateDirect3D();
    const bool provider = InitialiseProvider();

    if (__argc > 2)
        SignalDone(__wargv[2]);
    if (__argc > 1)
        AppendReport(__wargv[1], direct3d, provider);
    return direct3d && provider ? 0 : 1;
}
