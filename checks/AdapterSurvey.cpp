// The adapter survey: what adapter 0's hardware device offers, asked once per
// run in the full and the simple check alike.
#include "checks/CandidateFormats.h"
#include "checks/CheckRun.h"

namespace {

// Appends the depth formats that work with element 0 of `backBuffers`, in table
// order. Only that best colour format is paired: it is the one the game-mode
// trial uses.
void CollectDepthFormatsFor(IDirect3D9* direct3d, D3DFORMAT adapterFormat, const FormatList& backBuffers,
                            FormatList& depthFormats)
{
    if (backBuffers.IsEmpty())
        return;
    const D3DFORMAT renderTarget = backBuffers[0];
    for (D3DFORMAT depth : CandidateDepthFormats) {
        if (FAILED(direct3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                               D3DRTYPE_SURFACE, depth)))
            continue;
        if (FAILED(direct3d->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat, renderTarget,
                                                    depth)))
            continue;
        depthFormats.Append(depth);
    }
}

} // namespace

void CheckRun::QueryHalCaps()
{
    // A failed query may leave the record unfilled or half-filled; a zeroed
    // record reads as shader version 0.0, which the reports show as too old.
    D3DCAPS9 caps{};
    if (FAILED(m_results.direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)))
        caps = {};
    m_results.halCaps = caps;
}

void CheckRun::QueryDesktopMode()
{
    // On failure the zeroed mode has format D3DFMT_UNKNOWN, which no format
    // check accepts as an adapter format, and a size no game mode fits into.
    D3DDISPLAYMODE mode{};
    if (FAILED(m_results.direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        mode = {};
    m_results.desktopMode = mode;
}

void CheckRun::CollectBackBufferFormats()
{
    IDirect3D9* direct3d = m_results.direct3d.get();
    const D3DFORMAT adapterFormat = m_results.desktopMode.Format;
    for (D3DFORMAT format : CandidateBackBufferFormats) {
        if (SUCCEEDED(direct3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat, format, FALSE)))
            m_results.fullscreenBackBufferFormats.Append(format);
    }
    for (D3DFORMAT format : CandidateBackBufferFormats) {
        if (SUCCEEDED(direct3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat, format, TRUE)))
            m_results.windowedBackBufferFormats.Append(format);
    }
}

void CheckRun::FindLargestDisplayMode()
{
    IDirect3D9* direct3d = m_results.direct3d.get();

    // The modes are listed per format; the first candidate that has any
    // stands for the adapter, whether or not it can be a back buffer.
    D3DFORMAT enumerationFormat = D3DFMT_UNKNOWN;
    m_results.adapterModeCount = 0;
    for (D3DFORMAT format : CandidateBackBufferFormats) {
        m_results.adapterModeCount = direct3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, format);
        if (m_results.adapterModeCount != 0) {
            enumerationFormat = format;
            break;
        }
    }

    D3DDISPLAYMODE& largest = m_results.largestMode;
    largest = m_results.desktopMode;
    if (m_results.fullscreenBackBufferFormats.IsEmpty() || m_results.adapterModeCount == 0)
        return;

    // Compared with the best so far, both sides at least as large: the result
    // follows the order of the list, and of equal sizes the later one wins.
    for (UINT index = 0; index < m_results.adapterModeCount; ++index) {
        D3DDISPLAYMODE mode{};
        if (direct3d->EnumAdapterModes(D3DADAPTER_DEFAULT, enumerationFormat, index, &mode) != D3D_OK)
            continue;
        if (mode.Width >= largest.Width && mode.Height >= largest.Height)
            largest = mode;
    }
}

void CheckRun::CollectDepthFormats()
{
    IDirect3D9* direct3d = m_results.direct3d.get();
    const D3DFORMAT adapterFormat = m_results.desktopMode.Format;
    CollectDepthFormatsFor(direct3d, adapterFormat, m_results.fullscreenBackBufferFormats,
                           m_results.fullscreenDepthFormats);
    CollectDepthFormatsFor(direct3d, adapterFormat, m_results.windowedBackBufferFormats,
                           m_results.windowedDepthFormats);
}

void CheckRun::RecordShaderVersions()
{
    // A version word is 0xFFFE (vertex) or 0xFFFF (pixel) above major.minor.
    const DWORD vertex = m_results.halCaps.VertexShaderVersion;
    const DWORD pixel = m_results.halCaps.PixelShaderVersion;
    m_results.vertexShaderMajor = static_cast<int>((vertex >> 8) & 0xFF);
    m_results.vertexShaderMinor = static_cast<int>(vertex & 0xFF);
    m_results.pixelShaderMajor = static_cast<int>((pixel >> 8) & 0xFF);
    m_results.pixelShaderMinor = static_cast<int>(pixel & 0xFF);
}
