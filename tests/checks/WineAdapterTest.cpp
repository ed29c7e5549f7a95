// The survey and the trial against Wine's own Direct3D 9 in the prefix's
// virtual desktop: a full and a simple check, each a real modal run of the
// dialog with the start-up question answered from outside. Direct3D is the
// system's, seen through a thin wrapper that counts device creations.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "checks/CheckHooks.h"
#include "checks/CheckRun.h"
#include "checks/Direct3D.h"
#include "tests/checks/D3DTestUtil.h"
#include "tests/checks/ProbeWindowLog.h"
#include "tests/support/D3DNames.h"
#include "tests/support/DialogHarness.h"
#include "tests/support/WindowWaits.h"

namespace {

struct ScreenMode {
    DWORD width = 0, height = 0, bits = 0, frequency = 0;
    bool operator==(const ScreenMode&) const = default;
};

void PrintTo(const ScreenMode& m, std::ostream* os)
{
    *os << m.width << "x" << m.height << "x" << m.bits << "@" << m.frequency;
}

ScreenMode CurrentScreenMode()
{
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    ::EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &dm);
    return {dm.dmPelsWidth, dm.dmPelsHeight, dm.dmBitsPerPel, dm.dmDisplayFrequency};
}

// The screen's mode once it has come back to `expected`, or what it is after
// twenty seconds. Releasing a full-screen device restores the mode, but Wine's
// virtual desktop can take its time to show that on a busy machine (measured:
// still the last trial's mode a few seconds later, then the desktop's); a mode
// that never comes back is what the tests are after.
ScreenMode ScreenModeOnceBackTo(const ScreenMode& expected)
{
    return ReadUntil(
        CurrentScreenMode, [&](const ScreenMode& mode) { return mode == expected; }, 20000);
}

// One CreateDevice as it went through the wrapper.
struct DeviceRecord {
    UINT width, height;
    BOOL windowed;
    HRESULT result;
    ScreenMode screenWhileAlive; // the mode while the device existed
    bool focusVisibleAfter;      // what Direct3D made of the hidden focus window
};

std::vector<DeviceRecord> g_devices;
// The probe windows of the run under way, told when Direct3D has a window in hand.
ProbeWindowLog* g_probeLog = nullptr;

// The system's IDirect3D9, with every call passed through and CreateDevice noted.
class CountingDirect3D9 : public IDirect3D9 {
public:
    explicit CountingDirect3D9(ComPtr<IDirect3D9> inner) : m_inner(std::move(inner)) {}
    virtual ~CountingDirect3D9() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE RegisterSoftwareDevice(void* init) override
    {
        return m_inner->RegisterSoftwareDevice(init);
    }
    UINT STDMETHODCALLTYPE GetAdapterCount() override { return m_inner->GetAdapterCount(); }
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER9* id) override
    {
        return m_inner->GetAdapterIdentifier(a, f, id);
    }
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT a, D3DFORMAT f) override
    {
        return m_inner->GetAdapterModeCount(a, f);
    }
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT a, D3DFORMAT f, UINT i, D3DDISPLAYMODE* m) override
    {
        return m_inner->EnumAdapterModes(a, f, i, m);
    }
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE* m) override
    {
        return m_inner->GetAdapterDisplayMode(a, m);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT bf, BOOL w) override
    {
        return m_inner->CheckDeviceType(a, t, af, bf, w);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT af, DWORD u, D3DRESOURCETYPE r,
                                                D3DFORMAT f) override
    {
        return m_inner->CheckDeviceFormat(a, t, af, u, r, f);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, BOOL w,
                                                         D3DMULTISAMPLE_TYPE m, DWORD* q) override
    {
        return m_inner->CheckDeviceMultiSampleType(a, t, f, w, m, q);
    }
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT rf,
                                                     D3DFORMAT df) override
    {
        return m_inner->CheckDepthStencilMatch(a, t, af, rf, df);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceFormatConversion(UINT a, D3DDEVTYPE t, D3DFORMAT s, D3DFORMAT d) override
    {
        return m_inner->CheckDeviceFormatConversion(a, t, s, d);
    }
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* caps) override
    {
        return m_inner->GetDeviceCaps(a, t, caps);
    }
    HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT a) override { return m_inner->GetAdapterMonitor(a); }
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT a, D3DDEVTYPE t, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* params,
                                           IDirect3DDevice9** device) override
    {
        const UINT width = params->BackBufferWidth;
        const UINT height = params->BackBufferHeight;
        const BOOL windowed = params->Windowed;
        if (g_probeLog != nullptr)
            g_probeLog->Mark('[', focus);
        const HRESULT hr = m_inner->CreateDevice(a, t, focus, flags, params, device);
        if (g_probeLog != nullptr)
            g_probeLog->Mark(']', focus);
        g_devices.push_back({width, height, windowed, hr, CurrentScreenMode(), ::IsWindowVisible(focus) != FALSE});
        return hr;
    }

private:
    ComPtr<IDirect3D9> m_inner;
    ULONG m_refs = 1;
};

// The wrapper counts its own references and deletes itself at the last
// Release, as a COM object does; the holder hands that one reference on.
ComPtr<IDirect3D9> CreateCountingDirect3D9(UINT sdkVersion)
{
    ComPtr<IDirect3D9> inner = CreateSystemDirect3D9(sdkVersion);
    if (!inner)
        return {};
    return ComPtr<IDirect3D9>(new CountingDirect3D9(std::move(inner)));
}

// What one modal run of the dialog did and found.
struct CheckRecord {
    std::unique_ptr<CCheckerDlg> dlg;
    std::vector<std::string> steps;
    std::vector<MessageBoxInfo> boxes;
    std::vector<DeviceRecord> devices;
    ScreenMode before, trialStart, trialEnd, after;
    double trialSeconds = 0;
    std::string probeSequence;
    std::vector<HWND> probes;
    int probesAtOnce = 0;
    bool probeLeftAlive = false;
};

CheckRecord RunCheck(int answer)
{
    CheckRecord record;
    record.dlg = std::make_unique<CCheckerDlg>();
    CCheckerDlg& dlg = *record.dlg;
    g_devices.clear();

    using Clock = std::chrono::steady_clock;
    Clock::time_point trialStart{};
    dlg.Hooks().createDirect3D = &CreateCountingDirect3D9;
    dlg.Hooks().onStep = [&](const char* step) {
        record.steps.push_back(step);
        if (record.steps.back() == "TryGameModes") {
            record.trialStart = CurrentScreenMode();
            trialStart = Clock::now();
        } else if (record.steps.back() == "RecordShaderVersions" && trialStart != Clock::time_point{}) {
            record.trialSeconds = std::chrono::duration<double>(Clock::now() - trialStart).count();
            record.trialEnd = ScreenModeOnceBackTo(record.before);
        }
    };

    record.before = CurrentScreenMode();
    {
        ProbeWindowLog probes;
        g_probeLog = &probes;
        DialogScript script;
        script.answers = {answer};
        script.quick = false; // the system's Direct3D (through the wrapper) and DirectX detection
        record.boxes = RunDialog(dlg, std::move(script)).boxes;
        record.probeSequence = probes.Sequence();
        record.probes = probes.Created();
        record.probesAtOnce = probes.MostAlive();
        g_probeLog = nullptr;
    }
    record.after = ScreenModeOnceBackTo(record.before);
    record.devices = g_devices;
    for (HWND probe : record.probes)
        record.probeLeftAlive = record.probeLeftAlive || ::IsWindow(probe);
    return record;
}

std::string FormatNames(const FormatList& list)
{
    std::string text;
    for (D3DFORMAT f : Formats(list)) {
        if (!text.empty())
            text += ' ';
        text += FormatName(f);
    }
    return text;
}

// What Wine's adapter gave, for the record of the run.
void Describe(const char* title, const CheckRecord& run)
{
    const CheckResults& r = run.dlg->Results();
    std::printf("%s\n", title);
    std::printf("  desktop %ux%u@%u format %s; screen before %lux%lu\n", r.desktopMode.Width, r.desktopMode.Height,
                r.desktopMode.RefreshRate, FormatName(r.desktopMode.Format).c_str(), run.before.width,
                run.before.height);
    std::printf("  back buffers: full screen [%s], window [%s]\n", FormatNames(r.fullscreenBackBufferFormats).c_str(),
                FormatNames(r.windowedBackBufferFormats).c_str());
    std::printf("  depth: full screen [%s], window [%s]\n", FormatNames(r.fullscreenDepthFormats).c_str(),
                FormatNames(r.windowedDepthFormats).c_str());
    std::printf("  modes %u; largest %ux%u@%u format %s\n", r.adapterModeCount, r.largestMode.Width,
                r.largestMode.Height, r.largestMode.RefreshRate, FormatName(r.largestMode.Format).c_str());
    std::printf("  shaders: vertex %d.%d, pixel %d.%d\n", r.vertexShaderMajor, r.vertexShaderMinor, r.pixelShaderMajor,
                r.pixelShaderMinor);
    for (const DeviceRecord& d : run.devices)
        std::printf("  device %ux%u %s: hr 0x%08lx, screen %lux%lu meanwhile, focus window %s\n", d.width, d.height,
                    d.windowed ? "windowed" : "full screen", static_cast<unsigned long>(d.result),
                    d.screenWhileAlive.width, d.screenWhileAlive.height, d.focusVisibleAfter ? "shown" : "hidden");
    if (!run.devices.empty())
        std::printf("  trial took %.2f s\n", run.trialSeconds);
}

class WineChecks : public ::testing::Test {
protected:
    // Both runs once for the suite: the full check first, so that a mode it
    // failed to restore would show in the simple check's survey.
    static void SetUpTestSuite()
    {
        s_full = std::make_unique<CheckRecord>(RunCheck(IDYES));
        s_simple = std::make_unique<CheckRecord>(RunCheck(IDNO));
        Describe("full check", *s_full);
        Describe("simple check", *s_simple);
    }
    static void TearDownTestSuite()
    {
        s_full.reset();
        s_simple.reset();
    }
    static inline std::unique_ptr<CheckRecord> s_full;
    static inline std::unique_ptr<CheckRecord> s_simple;
};

TEST_F(WineChecks, FullCheckFillsAllSixResults)
{
    const CheckRecord& run = *s_full;
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].pressed, IDYES);
    const CheckResults& r = run.dlg->Results();
    EXPECT_EQ(r.checkMode, IDYES);
    ASSERT_NE(std::find(run.steps.begin(), run.steps.end(), "TryGameModes"), run.steps.end());

    // The desktop of 1280x1024 takes every game mode, so all six are tried and
    // Wine creates each of them.
    EXPECT_GE(r.largestMode.Width, 1024u);
    EXPECT_GE(r.largestMode.Height, 768u);
    for (size_t i = 0; i < GameModeCount; ++i) {
        EXPECT_TRUE(r.fullscreenModeOk[i]) << GameModes[i].width;
        EXPECT_TRUE(r.windowedModeOk[i]) << GameModes[i].width;
    }
    ASSERT_EQ(run.devices.size(), 2 * GameModeCount);
    for (size_t i = 0; i < run.devices.size(); ++i) {
        const DeviceRecord& d = run.devices[i];
        const GameMode& mode = GameModes[i % GameModeCount];
        EXPECT_EQ(d.width, mode.width);
        EXPECT_EQ(d.windowed, i < GameModeCount ? FALSE : TRUE);
        // A full-screen device really switches the screen to its size.
        if (!d.windowed) {
            EXPECT_EQ(d.screenWhileAlive.width, mode.width);
            EXPECT_EQ(d.screenWhileAlive.height, mode.height);
        }
    }
}

TEST_F(WineChecks, FullCheckLeavesTheDesktopModeAsItWas)
{
    const CheckRecord& run = *s_full;
    EXPECT_EQ(run.trialStart, run.before);
    EXPECT_EQ(run.trialEnd, run.before);
    EXPECT_EQ(run.after, run.before);
    EXPECT_EQ(run.dlg->Results().desktopMode.Width, run.before.width);
    EXPECT_EQ(run.dlg->Results().desktopMode.Height, run.before.height);
}

TEST_F(WineChecks, FullCheckUsesOneHiddenProbeWindowPerTrial)
{
    // Between '[' and ']' Direct3D's CreateDevice has the window. Wine's
    // full-screen device shows its focus window ('S'), since that becomes the
    // device window, and releasing the device leaves it visible ('V') until
    // the checker destroys it; a windowed device leaves it hidden. The checker
    // itself never shows a probe window.
    const CheckRecord& run = *s_full;
    std::string expected;
    for (size_t i = 0; i < GameModeCount; ++i)
        expected += "C[S]VX";
    for (size_t i = 0; i < GameModeCount; ++i)
        expected += "C[]X";
    EXPECT_EQ(run.probeSequence, expected);
    EXPECT_EQ(run.probesAtOnce, 1);
    EXPECT_FALSE(run.probeLeftAlive);
}

TEST_F(WineChecks, SimpleCheckCreatesNoDeviceNoProbeWindowAndChangesNoMode)
{
    const CheckRecord& run = *s_simple;
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].pressed, IDNO);
    EXPECT_EQ(run.dlg->Results().checkMode, IDNO);
    EXPECT_EQ(std::find(run.steps.begin(), run.steps.end(), "TryGameModes"), run.steps.end());
    EXPECT_TRUE(run.devices.empty());
    EXPECT_TRUE(run.probes.empty());
    EXPECT_EQ(run.after, run.before);
}

TEST_F(WineChecks, SurveyOfFullAndSimpleCheckIsTheSame)
{
    const CheckResults& full = s_full->dlg->Results();
    const CheckResults& simple = s_simple->dlg->Results();

    // The survey found something to compare.
    EXPECT_FALSE(full.fullscreenBackBufferFormats.IsEmpty());
    EXPECT_FALSE(full.windowedDepthFormats.IsEmpty());
    EXPECT_NE(full.vertexShaderMajor, 0);

    EXPECT_EQ(std::memcmp(&full.halCaps, &simple.halCaps, sizeof full.halCaps), 0);
    EXPECT_EQ(full.desktopMode, simple.desktopMode);
    EXPECT_EQ(Formats(full.fullscreenBackBufferFormats), Formats(simple.fullscreenBackBufferFormats));
    EXPECT_EQ(Formats(full.windowedBackBufferFormats), Formats(simple.windowedBackBufferFormats));
    EXPECT_EQ(full.adapterModeCount, simple.adapterModeCount);
    EXPECT_EQ(full.largestMode, simple.largestMode);
    EXPECT_EQ(Formats(full.fullscreenDepthFormats), Formats(simple.fullscreenDepthFormats));
    EXPECT_EQ(Formats(full.windowedDepthFormats), Formats(simple.windowedDepthFormats));
    EXPECT_EQ(full.vertexShaderMajor, simple.vertexShaderMajor);
    EXPECT_EQ(full.vertexShaderMinor, simple.vertexShaderMinor);
    EXPECT_EQ(full.pixelShaderMajor, simple.pixelShaderMajor);
    EXPECT_EQ(full.pixelShaderMinor, simple.pixelShaderMinor);
}

// The mended fault on a real adapter: with the desktop mode unknown, Wine
// refuses every format check, so the lists stay empty and nothing is tried.
TEST(WineSurvey, UnknownDesktopFormatFailsEveryFormatCheck)
{
    CheckRun run;
    CheckResults& r = run.Results();
    r.direct3d = CreateSystemDirect3D9(Direct3DSdkVersion);
    ASSERT_TRUE(r.direct3d);
    r.desktopMode = {};
    run.CollectBackBufferFormats();
    run.FindLargestDisplayMode();
    run.CollectDepthFormats();
    run.TryGameModes();

    EXPECT_EQ(Formats(r.fullscreenBackBufferFormats), std::vector<D3DFORMAT>{});
    EXPECT_EQ(Formats(r.windowedBackBufferFormats), std::vector<D3DFORMAT>{});
    EXPECT_TRUE(r.fullscreenDepthFormats.IsEmpty());
    EXPECT_TRUE(r.windowedDepthFormats.IsEmpty());
    EXPECT_EQ(r.largestMode, D3DDISPLAYMODE{});
    for (size_t i = 0; i < GameModeCount; ++i) {
        EXPECT_FALSE(r.fullscreenModeOk[i]);
        EXPECT_FALSE(r.windowedModeOk[i]);
    }
}

} // namespace
