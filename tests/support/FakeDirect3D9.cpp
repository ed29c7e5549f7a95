/*
 * Plays one display adapter behind IDirect3D9, answering from the settings in m_adapter and
 * recording each query and device creation as text. The capability checks answer
 * D3DERR_INVALIDCALL to arguments outside the expected ones and D3DERR_NOTAVAILABLE to a proper
 * question about something the adapter lacks, so a test can tell the two apart. CreateDevice also
 * keeps a DeviceAttempt for each call, and on success hands out a FakeDevice that reports back to
 * its owner until its last release.
 */
#include "tests/support/FakeDirect3D9.h"

#include "tests/support/D3DNames.h"

#include <cstring>
#include <string>

// The trial device: the checker only ever releases it, so only IUnknown is
// real; it stands in for an IDirect3DDevice9 through that slot alone.
class FakeDevice : public IUnknown {
public:
    // The device counts as live from construction until its last Release. It keeps only a
    // reference to its owner, so the FakeDirect3D9 must outlive it.
    explicit FakeDevice(FakeDirect3D9& owner) : m_owner(owner) { ++m_owner.m_liveDevices; }
    virtual ~FakeDevice() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local because m_refs no longer exists after the delete. For
        // the same reason the owner is told first.
        const ULONG left = --m_refs;
        if (left == 0) {
            --m_owner.m_liveDevices;
            m_owner.Record("Device::Release");
            delete this;
        }
        return left;
    }

private:
    FakeDirect3D9& m_owner;
    // Starts at 1: that reference belongs to whoever called CreateDevice, so a single Release ends
    // the device.
    ULONG m_refs = 1;
};

namespace {

std::string Fmt(D3DFORMAT f)
{
    return FormatName(f);
}

std::string UsageName(DWORD usage)
{
    // Only the usage that CheckDeviceFormat accepts has a name; any other shows as its number in
    // the record.
    return usage == D3DUSAGE_DEPTHSTENCIL ? "DEPTHSTENCIL" : std::to_string(usage);
}

std::string ResourceTypeName(D3DRESOURCETYPE type)
{
    return type == D3DRTYPE_SURFACE ? "SURFACE" : std::to_string(static_cast<int>(type));
}

} // namespace

HRESULT FakeDirect3D9::QueryInterface(REFIID riid, void** object)
{
    // Only IUnknown is answered, so asking for IDirect3D9 itself fails. A successful query adds a
    // reference that the caller must release, as COM requires.
    if (riid == IID_IUnknown) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT FakeDirect3D9::RegisterSoftwareDevice(void*)
{
    Record("RegisterSoftwareDevice");
    return D3DERR_INVALIDCALL;
}

UINT FakeDirect3D9::GetAdapterCount()
{
    Record("GetAdapterCount");
    return 1;
}

HRESULT FakeDirect3D9::GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*)
{
    Record("GetAdapterIdentifier");
    return D3DERR_INVALIDCALL;
}

UINT FakeDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    Record("GetAdapterModeCount " + Fmt(format));
    if (!Expected(adapter))
        return 0;
    auto it = m_adapter.modes.find(format);
    // A format without a mode list has zero modes, the same answer as for an unexpected adapter.
    return it == m_adapter.modes.end() ? 0 : static_cast<UINT>(it->second.size());
}

HRESULT FakeDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    Record("EnumAdapterModes " + Fmt(format) + " " + std::to_string(mode));
    auto it = m_adapter.modes.find(format);
    // The end check must come before the size check, which reads through the iterator. With three
    // modes, indices 0 to 2 pass and 3 is refused.
    if (!Expected(adapter) || it == m_adapter.modes.end() || mode >= it->second.size())
        return D3DERR_INVALIDCALL;
    // A failing index is still included in GetAdapterModeCount, so a caller sees an enumeration
    // that breaks at one mode and can go on after it. The index applies to every format's list.
    if (m_adapter.failingModeIndices.count(mode) != 0)
        return D3DERR_NOTAVAILABLE;
    *out = it->second[mode];
    return D3D_OK;
}

HRESULT FakeDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out)
{
    Record("GetAdapterDisplayMode");
    if (!Expected(adapter))
        return D3DERR_INVALIDCALL;
    // On failure the output is either left untouched or filled with 0xA5 bytes, so that a caller
    // which reads it despite the error gets conspicuous garbage instead of its own initial values.
    if (SUCCEEDED(m_adapter.desktopResult))
        *out = m_adapter.desktop;
    else if (m_adapter.scribbleOnFailure)
        std::memset(out, 0xA5, sizeof *out);
    return m_adapter.desktopResult;
}

HRESULT FakeDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                       D3DFORMAT backBufferFormat, BOOL windowed)
{
    Record("CheckDeviceType " + Fmt(adapterFormat) + " " + Fmt(backBufferFormat) + " " + std::to_string(windowed));
    // The adapter format must equal the desktop's for full-screen questions too, not only for
    // windowed ones.
    if (!Expected(adapter) || type != D3DDEVTYPE_HAL || adapterFormat != m_adapter.desktop.Format)
        return D3DERR_INVALIDCALL;
    // Windowed and full-screen back buffers are separate sets, so a format can be accepted in one
    // and refused in the other.
    const auto& accepted = windowed ? m_adapter.windowedBackBuffers : m_adapter.fullscreenBackBuffers;
    return accepted.count(backBufferFormat) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                         D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    Record("CheckDeviceFormat " + Fmt(adapterFormat) + " " + UsageName(usage) + " " + ResourceTypeName(resourceType) +
           " " + Fmt(checkFormat));
    // Only depth-stencil surfaces are answered; any other usage or resource type counts as a wrong
    // call, not as an unsupported format.
    if (!Expected(adapter) || type != D3DDEVTYPE_HAL || adapterFormat != m_adapter.desktop.Format ||
        usage != D3DUSAGE_DEPTHSTENCIL || resourceType != D3DRTYPE_SURFACE)
        return D3DERR_INVALIDCALL;
    return m_adapter.depthFormats.count(checkFormat) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D9::CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*)
{
    Record("CheckDeviceMultiSampleType");
    return D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                              D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat)
{
    Record("CheckDepthStencilMatch " + Fmt(adapterFormat) + " " + Fmt(renderTargetFormat) + " " + Fmt(depthFormat));
    if (!Expected(adapter) || type != D3DDEVTYPE_HAL || adapterFormat != m_adapter.desktop.Format)
        return D3DERR_INVALIDCALL;
    // The pairs are ordered, render target first and depth format second. A match here does not
    // consult depthFormats, so a test can list a depth format as supported and still have it match
    // nothing.
    return m_adapter.depthMatches.count({renderTargetFormat, depthFormat}) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D9::CheckDeviceFormatConversion(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT)
{
    Record("CheckDeviceFormatConversion");
    return D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    Record("GetDeviceCaps");
    if (!Expected(adapter) || type != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    // Follows the same failure rule as GetAdapterDisplayMode: untouched or scribbled output, then
    // the configured result.
    if (SUCCEEDED(m_adapter.capsResult))
        *caps = m_adapter.caps;
    else if (m_adapter.scribbleOnFailure)
        std::memset(caps, 0xA5, sizeof *caps);
    return m_adapter.capsResult;
}

HMONITOR FakeDirect3D9::GetAdapterMonitor(UINT)
{
    Record("GetAdapterMonitor");
    return nullptr;
}

HRESULT FakeDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                                    D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    Record("CreateDevice");
    // The parameters are copied and the window's state is sampled before the createDevice callback
    // runs, so the attempt shows what the caller passed at that moment. The result starts as
    // D3DERR_NOTAVAILABLE and stays so for an unexpected adapter, a type other than HAL or an
    // empty callback.
    DeviceAttempt attempt{*params,
                          focus,
                          flags,
                          type,
                          adapter,
                          ::IsWindow(focus) != FALSE,
                          ::IsWindowVisible(focus) != FALSE,
                          D3DERR_NOTAVAILABLE};
    if (Expected(adapter) && type == D3DDEVTYPE_HAL && m_adapter.createDevice)
        attempt.result = m_adapter.createDevice(*params, focus);
    // Stored before the failure exit, so refused attempts are kept as well, in call order.
    m_attempts.push_back(attempt);
    if (FAILED(attempt.result)) {
        *device = nullptr;
        return attempt.result;
    }
    *device = reinterpret_cast<IDirect3DDevice9*>(static_cast<IUnknown*>(new FakeDevice(*this)));
    return attempt.result;
}
