#pragma once

#include <windows.h>

#include <d3d9.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What the fake adapter answers. Every query names adapter 0 and the HAL
// device; anything else is recorded and refused.
struct FakeAdapter {
    D3DCAPS9 caps{};
    HRESULT capsResult = D3D_OK;
    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
    HRESULT desktopResult = D3D_OK;
    // A failing GetDeviceCaps or GetAdapterDisplayMode fills its record with
    // junk first, as nothing promises it stays untouched.
    bool scribbleOnFailure = false;
    // Back-buffer formats CheckDeviceType accepts, for full screen and for a window.
    std::set<D3DFORMAT> fullscreenBackBuffers;
    std::set<D3DFORMAT> windowedBackBuffers;
    // Display modes listed per format, in the order EnumAdapterModes gives them.
    std::map<D3DFORMAT, std::vector<D3DDISPLAYMODE>> modes;
    // Mode indices whose EnumAdapterModes fails.
    std::set<UINT> failingModeIndices;
    // Depth formats CheckDeviceFormat accepts as depth-stencil surfaces.
    std::set<D3DFORMAT> depthFormats;
    // (render target, depth) pairs CheckDepthStencilMatch accepts.
    std::set<std::pair<D3DFORMAT, D3DFORMAT>> depthMatches;
    // Decides each CreateDevice; the default refuses every one.
    std::function<HRESULT(const D3DPRESENT_PARAMETERS& params, HWND focus)> createDevice;
};

// One CreateDevice call as the fake saw it.
struct DeviceAttempt {
    D3DPRESENT_PARAMETERS params;
    HWND focusWindow;
    DWORD behaviorFlags;
    D3DDEVTYPE deviceType;
    UINT adapter;
    bool focusWasWindow;  // IsWindow(focus) during the call
    bool focusWasVisible; // IsWindowVisible(focus) during the call
    HRESULT result;
};

// An IDirect3D9 of the tests' own: answers from a FakeAdapter and records
// every call by name with its arguments.
class FakeDirect3D9 : public IDirect3D9 {
public:
    explicit FakeDirect3D9(FakeAdapter adapter = {}) : m_adapter(std::move(adapter)) {}
    virtual ~FakeDirect3D9() = default;

    FakeAdapter& Adapter() { return m_adapter; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    const std::vector<DeviceAttempt>& DeviceAttempts() const { return m_attempts; }
    ULONG RefCount() const { return m_refs; }
    // Devices created and not yet released.
    LONG LiveDevices() const { return m_liveDevices; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; } // owned by the test

    // IDirect3D9
    HRESULT STDMETHODCALLTYPE RegisterSoftwareDevice(void*) override;
    UINT STDMETHODCALLTYPE GetAdapterCount() override;
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override;
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                              D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                                D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE,
                                                         DWORD*) override;
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                     D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceFormatConversion(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                                           D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

private:
    bool Expected(UINT adapter) const { return adapter == D3DADAPTER_DEFAULT; }
    void Record(std::string call) { m_calls.push_back(std::move(call)); }

    FakeAdapter m_adapter;
    std::vector<std::string> m_calls;
    std::vector<DeviceAttempt> m_attempts;
    ULONG m_refs = 1;
    LONG m_liveDevices = 0;
    friend class FakeDevice;
};
