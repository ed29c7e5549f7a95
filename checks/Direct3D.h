#pragma once

#include <windows.h>

#include <d3d9.h>

#include "framework/ComPtr.h"

// The SDK version every Direct3D 9 object is created for.
inline constexpr UINT Direct3DSdkVersion = 31;

// Direct3DCreate9 from the system's d3d9.dll, loaded from the system directory
// only. Null when the library or the function is missing, or when Direct3D
// refuses. The holder owns the object's one reference; the library stays
// loaded for the rest of the process, so the object may outlive any scope.
ComPtr<IDirect3D9> CreateSystemDirect3D9(UINT sdkVersion);
