// The game-mode trial: which of the game's resolutions really get a hardware
// device, in full screen and in a window. Full check only: the full-screen
// trials switch the display mode.
#include <memory>

#include "checks/CheckRun.h"
#include "checks/SubWindow.h"
#include "framework/ComPtr.h"
#include "resource.h"

namespace {

// One pass: the same two formats for every resolution, so that a result says
// whether the game's own choice of formats runs at that size.
struct TrialPass {
    BOOL windowed;
    D3DFORMAT backBufferFormat;
    D3DFORMAT depthFormat;
};

D3DPRESENT_PARAMETERS PresentParameters(const TrialPass& pass, const GameMode& mode)
{
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = mode.width;
    params.BackBufferHeight = mode.height;
    params.BackBufferFormat = pass.backBufferFormat;
    params.BackBufferCount = 0;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.hDeviceWindow = nullptr; // the focus window serves
    params.Windowed = pass.windowed;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = pass.depthFormat;
    params.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    params.FullScreen_RefreshRateInHz = 0;
    params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return params;
}

// Whether a device of this kind can be created with `focus` as its focus
// window. The device is released at once: only its creation is in question.
bool TryDevice(IDirect3D9* direct3d, HWND focus, D3DPRESENT_PARAMETERS params)
{
    ComPtr<IDirect3DDevice9> device;
    return SUCCEEDED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focus,
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, device.put()));
}

void RunPass(IDirect3D9* direct3d, const D3DDISPLAYMODE& largest, const TrialPass& pass, bool (&modeOk)[GameModeCount])
{
    for (size_t i = 0; i < GameModeCount; ++i) {
        const GameMode& mode = GameModes[i];
        // A fresh hidden window per trial: a full-screen device shows its focus
        // window and leaves it so after release, and nothing of one trial may
        // carry over into the next.
        auto probe = std::make_unique<CSubWindow>();
        probe->Create(IDD_PROBE_WINDOW);
        const HWND focus = probe->m_hWnd;

        const bool fits = mode.width <= largest.Width && mode.height <= largest.Height;
        modeOk[i] = fits && TryDevice(direct3d, focus, PresentParameters(pass, mode));

        probe->DestroyWindow();
    }
}

} // namespace

void CheckRun::TryGameModes()
{
    for (size_t i = 0; i < GameModeCount; ++i) {
        m_results.windowedModeOk[i] = false;
        m_results.fullscreenModeOk[i] = false;
    }

    IDirect3D9* direct3d = m_results.direct3d.get();
    const CheckResults& r = m_results;
    if (!r.fullscreenBackBufferFormats.IsEmpty() && !r.fullscreenDepthFormats.IsEmpty()) {
        const TrialPass pass{FALSE, r.fullscreenBackBufferFormats[0], r.fullscreenDepthFormats[0]};
        RunPass(direct3d, r.largestMode, pass, m_results.fullscreenModeOk);
    }
    if (!r.windowedBackBufferFormats.IsEmpty() && !r.windowedDepthFormats.IsEmpty()) {
        const TrialPass pass{TRUE, r.windowedBackBufferFormats[0], r.windowedDepthFormats[0]};
        RunPass(direct3d, r.largestMode, pass, m_results.windowedModeOk);
    }
}
