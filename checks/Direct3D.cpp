#include "checks/Direct3D.h"

#include "framework/SystemLibrary.h"

ComPtr<IDirect3D9> CreateSystemDirect3D9(UINT sdkVersion)
{
    // Loaded once; objects made from it may outlive this call.
    static CSystemLibrary d3d9(L"d3d9.dll");
    auto create = d3d9.Function<IDirect3D9*(WINAPI*)(UINT)>("Direct3DCreate9");
    if (create == nullptr)
        return {};
    return ComPtr<IDirect3D9>(create(sdkVersion));
}
