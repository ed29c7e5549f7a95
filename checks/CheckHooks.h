#pragma once

#include <windows.h>

#include <d3d9.h>

#include <functional>
#include <string>

#include "checks/DirectXVersionDetector.h"
#include "checks/DxDiagProbe.h"
#include "framework/ComPtr.h"

// What the check run calls on the outside world. The defaults are the
// system's; tests replace them to reach the cases a real machine cannot show.
struct CheckHooks {
    // Direct3DCreate9; the default loads the system's d3d9.dll. The holder
    // that comes back owns the one reference the run releases.
    ComPtr<IDirect3D9> (*createDirect3D)(UINT sdkVersion) = nullptr;
    // Told the name of each step of the run as it starts.
    std::function<void(const char* step)> onStep;
    // The sources of the DirectX version detection's file route (the
    // provider is asked in the probe, never in this process).
    DirectXVersionSources dxSources;
    // The program started as the provider's probe; empty: the checker's own
    // exe. A test names a probe program of its own, or one that cannot start.
    std::wstring dxDiagProbe;
    // How long the run waits for the diagnostics provider.
    DWORD dxDiagBoundMs = kDxDiagAnswerBoundMs;
    // The clock of that bound in milliseconds, 64 bits wide so that a PC up
    // for more than 49.7 days counts right; the default is GetTickCount64.
    std::function<ULONGLONG()> clock;
};
