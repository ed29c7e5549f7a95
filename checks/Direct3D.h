#pragma once

#include <windows.h>

#include <d3d9.h>

// The SDK version every Direct3D 9 object is created for.
inline constexpr UINT Direct3DSdkVersion = 31;

// Direct3DCreate9 from the system's d3d9.dll, loaded from the system directory
// only. Null when the library or the function is missing, or when Direct3D
// refuses. The library stays loaded for the rest of the process.
IDirect3D9* CreateSystemDirect3D9(UINT sdkVersion);
