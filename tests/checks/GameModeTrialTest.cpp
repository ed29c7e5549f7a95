// The game-mode trial with real probe windows and an adapter of our own: which
// sizes are tried, with which present parameters, and what becomes of each
// probe window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checks/CheckRun.h"
#include "tests/checks/D3DTestUtil.h"
#include "tests/checks/ProbeWindowLog.h"
#include "tests/support/FakeDirect3D9.h"

namespace {

// Formats whose element 0 differs from the rest, so that a trial using the
// wrong element shows.
const std::vector<D3DFORMAT> kFullscreenBackBuffers = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
const std::vector<D3DFORMAT> kFullscreenDepths = {D3DFMT_D24S8, D3DFMT_D16};
// Element 0 also differs between the two passes, A8R8G8B8 with D16 here against X8R8G8B8 with
// D24S8 in full screen, so a pass that reads the other pass's lists shows as well.
const std::vector<D3DFORMAT> kWindowedBackBuffers = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
const std::vector<D3DFORMAT> kWindowedDepths = {D3DFMT_D16, D3DFMT_D24X8};

void Fill(FormatList& list, const std::vector<D3DFORMAT>& formats)
{
    // Clearing first lets a test refill a list that the fixture has filled, or empty it by passing
    // no formats.
    list.Clear();
    for (D3DFORMAT f : formats)
        list.Append(f);
}

// What one pass passes to CreateDevice, field by field.
void ExpectTrialParameters(const D3DPRESENT_PARAMETERS& p, UINT width, UINT height, BOOL windowed, D3DFORMAT backBuffer,
                           D3DFORMAT depth)
{
    EXPECT_EQ(p.BackBufferWidth, width);
    EXPECT_EQ(p.BackBufferHeight, height);
    EXPECT_EQ(p.BackBufferFormat, backBuffer);
    // Direct3D 9 treats 0 as one back buffer, which is also all that the COPY swap effect below
    // permits.
    EXPECT_EQ(p.BackBufferCount, 0u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.MultiSampleQuality, 0u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_COPY);
    // With no device window named, Direct3D uses the focus window, which here is the probe window.
    EXPECT_EQ(p.hDeviceWindow, nullptr);
    EXPECT_EQ(p.Windowed, windowed);
    EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(p.AutoDepthStencilFormat, depth);
    EXPECT_EQ(p.Flags, static_cast<DWORD>(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL));
    // A windowed device must ask for rate 0; in full screen it means the default rate.
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));
}

// Prepares a record as a finished survey would leave it, with an adapter that accepts every
// device. Window events and device creations go into one log, so their relative order can be
// compared as a string.
class GameModeTrial : public ::testing::Test {
protected:
    GameModeTrial()
    {
        // One reference for the smart pointer in the results to release; the fake itself is a
        // member and outlives it.
        m_fake.AddRef();
        CheckResults& r = m_results;
        r.direct3d.reset(&m_fake);
        // Large enough for all game modes, so that tests which do not change it see every mode
        // tried.
        r.largestMode = {1280, 1024, 60, D3DFMT_X8R8G8B8};
        Fill(r.fullscreenBackBufferFormats, kFullscreenBackBuffers);
        Fill(r.fullscreenDepthFormats, kFullscreenDepths);
        Fill(r.windowedBackBufferFormats, kWindowedBackBuffers);
        Fill(r.windowedDepthFormats, kWindowedDepths);
        // Results that the trial must overwrite.
        for (size_t i = 0; i < GameModeCount; ++i)
            r.fullscreenModeOk[i] = r.windowedModeOk[i] = true;

        // Writes a 'D' into the window log between the 'C' of a window's creation and the 'X' of
        // its destruction. A normal trial thus reads CDX, and the mark carries the focus window
        // for the check in Run.
        m_fake.Adapter().createDevice = [this](const D3DPRESENT_PARAMETERS&, HWND focus) {
            m_log.Mark('D', focus);
            return D3D_OK;
        };
        // Counts the devices still alive at the moment a probe window goes. A check after the run
        // could not tell whether the device or its window went first.
        m_log.onDestroy = [this](HWND) { m_liveDevicesAtDestroy.push_back(m_fake.LiveDevices()); };
    }

    // Runs the trial and checks what holds for every trial: each probe window
    // is the focus window of its own trial only, hidden, alone and destroyed,
    // and each device is gone before its window.
    void Run()
    {
        m_run.TryGameModes();

        // At most one and not exactly one, because a run in which both passes are skipped creates
        // no window.
        EXPECT_LE(m_log.MostAlive(), 1);
        EXPECT_EQ(m_log.Sequence().find_first_of("SV"), std::string::npos)
            << "a probe window was shown: " << m_log.Sequence();
        // Follows the log with the window created last: until the next 'C', each device and each
        // destruction must belong to that window. A device created on an earlier window, or
        // windows that overlap, would break the chain.
        HWND current = nullptr;
        for (const ProbeWindowLog::Event& e : m_log.Events()) {
            if (e.kind == 'C')
                current = e.window;
            else
                EXPECT_EQ(e.window, current) << e.kind;
        }
        for (HWND window : m_log.Created())
            EXPECT_FALSE(::IsWindow(window));
        for (LONG live : m_liveDevicesAtDestroy)
            EXPECT_EQ(live, 0);
        EXPECT_EQ(m_fake.LiveDevices(), 0);

        for (const DeviceAttempt& a : m_fake.DeviceAttempts()) {
            EXPECT_EQ(a.adapter, static_cast<UINT>(D3DADAPTER_DEFAULT));
            EXPECT_EQ(a.deviceType, D3DDEVTYPE_HAL);
            EXPECT_EQ(a.behaviorFlags, static_cast<DWORD>(D3DCREATE_HARDWARE_VERTEXPROCESSING));
            EXPECT_TRUE(a.focusWasWindow);
            EXPECT_FALSE(a.focusWasVisible);
            EXPECT_EQ(::GetWindow(a.focusWindow, GW_OWNER), nullptr);
        }
        // A device that was created is released before anything else happens.
        const std::vector<std::string>& calls = m_fake.Calls();
        for (size_t i = 0; i < m_fake.DeviceAttempts().size(); ++i) {
            // Only a successful creation hands out a device, so only then must a release follow.
            if (SUCCEEDED(m_fake.DeviceAttempts()[i].result)) {
                const size_t at = CreateDeviceCallIndex(i);
                // Guards the read of the next entry, and also catches a creation that was not
                // found, since the index is then the size of the list.
                ASSERT_LT(at + 1, calls.size());
                EXPECT_EQ(calls[at + 1], "Device::Release");
            }
        }
    }

    // Turns the number of an attempt into its position in the call log. The counter goes down only
    // at CreateDevice entries, because && skips the right side elsewhere: for attempt 1 the first
    // entry lowers it to 0 and the second one is returned.
    size_t CreateDeviceCallIndex(size_t attempt) const
    {
        const std::vector<std::string>& calls = m_fake.Calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == "CreateDevice" && attempt-- == 0)
                return i;
        }
        return calls.size();
    }

    // Arrays cannot be compared with EXPECT_EQ by content, so the flags are copied into a vector,
    // which also prints them on failure.
    std::vector<bool> Ok(const bool (&results)[GameModeCount]) const
    {
        return std::vector<bool>(std::begin(results), std::end(results));
    }

    // Declared first and so destroyed last, after the run whose results may still hold a reference
    // to it.
    FakeDirect3D9 m_fake;
    CheckRun m_run;
    CheckResults& m_results = m_run.Results();
    ProbeWindowLog m_log;
    std::vector<LONG> m_liveDevicesAtDestroy;
};

struct SizeCase {
    const char* name;
    UINT largestWidth, largestHeight;
    // Doubles as the expected result: the fixture's adapter accepts every device, so a mode that
    // is tried succeeds.
    std::vector<bool> tried; // per GameMode
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrialSizes : public GameModeTrial, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TrialSizes, TriesTheModesThatFitTheLargestMode)
{
    const SizeCase& c = GetParam();
    m_results.largestMode.Width = c.largestWidth;
    m_results.largestMode.Height = c.largestHeight;
    Run();

    // The fixture set all flags to true, so a mode that is too large must be actively set to
    // false, not just skipped.
    EXPECT_EQ(Ok(m_results.fullscreenModeOk), c.tried);
    EXPECT_EQ(Ok(m_results.windowedModeOk), c.tried);

    // A probe window for every mode, also for those too large to try.
    std::string pass;
    // For {true, true, false} one pass reads CDXCDXCX, and the whole log holds it twice, once for
    // full screen and once for windowed.
    for (bool tried : c.tried)
        pass += tried ? "CDX" : "CX";
    EXPECT_EQ(m_log.Sequence(), pass + pass);

    const std::vector<DeviceAttempt>& attempts = m_fake.DeviceAttempts();
    // Runs through the attempts of both passes. Modes that were not tried leave no attempt, so it
    // moves on only for those that were.
    size_t next = 0;
    for (BOOL windowed : {FALSE, TRUE}) {
        for (size_t i = 0; i < GameModeCount; ++i) {
            if (!c.tried[i])
                continue;
            ASSERT_LT(next, attempts.size());
            SCOPED_TRACE(::testing::Message() << (windowed ? "windowed " : "full screen ") << GameModes[i].width);
            const DeviceAttempt& a = attempts[next++];
            if (windowed)
                ExpectTrialParameters(a.params, GameModes[i].width, GameModes[i].height, TRUE, kWindowedBackBuffers[0],
                                      kWindowedDepths[0]);
            else
                ExpectTrialParameters(a.params, GameModes[i].width, GameModes[i].height, FALSE,
                                      kFullscreenBackBuffers[0], kFullscreenDepths[0]);
        }
    }
    // Catches attempts beyond the expected ones, which the loop would not notice.
    EXPECT_EQ(next, attempts.size());
}

// Width and height must both fit, and an exact fit counts. The third mode is tried at 1024x768 but
// dropped at 1280x720 for its height and at 1023x1024 for its width, although both have more
// pixels than 1024x768. At 0x0 nothing fits, yet the probe windows are still created.
INSTANTIATE_TEST_SUITE_P(Cases, TrialSizes,
                         ::testing::Values(SizeCase{"Largest1024x768", 1024, 768, {true, true, true}},
                                           SizeCase{"Largest1280x1024", 1280, 1024, {true, true, true}},
                                           SizeCase{"Largest800x600", 800, 600, {true, true, false}},
                                           SizeCase{"Largest1280x720", 1280, 720, {true, true, false}},
                                           SizeCase{"Largest1023x1024", 1023, 1024, {true, true, false}},
                                           SizeCase{"Largest640x480", 640, 480, {true, false, false}},
                                           SizeCase{"Largest0x0", 0, 0, {false, false, false}}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// True leaves a list filled with the fixture's formats, false makes it empty.
struct PassCase {
    const char* name;
    bool fullscreenBackBuffers, fullscreenDepths, windowedBackBuffers, windowedDepths;
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrialPasses : public GameModeTrial, public ::testing::WithParamInterface<PassCase> {};

// A pass needs a back buffer format and a depth format, and the two passes do not affect each
// other: with only the windowed depth list empty, full screen still runs all its modes.
TEST_P(TrialPasses, PassRunsOnlyWithBothOfItsLists)
{
    const PassCase& c = GetParam();
    CheckResults& r = m_results;
    Fill(r.fullscreenBackBufferFormats, c.fullscreenBackBuffers ? kFullscreenBackBuffers : std::vector<D3DFORMAT>{});
    Fill(r.fullscreenDepthFormats, c.fullscreenDepths ? kFullscreenDepths : std::vector<D3DFORMAT>{});
    Fill(r.windowedBackBufferFormats, c.windowedBackBuffers ? kWindowedBackBuffers : std::vector<D3DFORMAT>{});
    Fill(r.windowedDepthFormats, c.windowedDepths ? kWindowedDepths : std::vector<D3DFORMAT>{});
    Run();

    const bool fullscreenPass = c.fullscreenBackBuffers && c.fullscreenDepths;
    const bool windowedPass = c.windowedBackBuffers && c.windowedDepths;
    // The expected flags are all true or all false, since every mode fits and every creation
    // succeeds. For a skipped pass this means that the preset true values were cleared.
    EXPECT_EQ(Ok(r.fullscreenModeOk), std::vector<bool>(GameModeCount, fullscreenPass));
    EXPECT_EQ(Ok(r.windowedModeOk), std::vector<bool>(GameModeCount, windowedPass));
    // A skipped pass creates no windows at all, unlike a mode that is too large, which still
    // leaves a CX.
    EXPECT_EQ(m_log.Sequence(), std::string(fullscreenPass ? "CDXCDXCDX" : "") + (windowedPass ? "CDXCDXCDX" : ""));
    std::vector<BOOL> windowed;
    for (const DeviceAttempt& a : m_fake.DeviceAttempts())
        windowed.push_back(a.params.Windowed);
    // Starts with one FALSE per full-screen mode, and the resize then appends one TRUE per
    // windowed mode. This checks the order of the passes along with their number.
    std::vector<BOOL> expected(fullscreenPass ? GameModeCount : 0, FALSE);
    expected.resize(expected.size() + (windowedPass ? GameModeCount : 0), TRUE);
    EXPECT_EQ(windowed, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrialPasses,
                         ::testing::Values(PassCase{"NoFullScreenBackBuffer", false, true, true, true},
                                           PassCase{"NoFullScreenDepth", true, false, true, true},
                                           PassCase{"NoWindowedBackBuffer", true, true, false, true},
                                           PassCase{"NoWindowedDepth", true, true, true, false},
                                           PassCase{"NothingAtAll", false, false, false, false}),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    // Decides from the present parameters whether the fake grants the device, so a case can single
    // out one size in one pass.
    std::function<bool(const D3DPRESENT_PARAMETERS&)> succeeds;
    std::vector<bool> fullscreen, windowed;
};

TEST_F(GameModeTrial, FailedCreationsFalsifyOnlyTheirOwnResult)
{
    // The second case grants a single creation out of six, the third refuses a single one.
    // Together they show that a failure neither spoils the results of the other modes and passes
    // nor is covered up by a success next to it.
    const FailureCase cases[] = {
        {"every creation fails",
         [](const D3DPRESENT_PARAMETERS&) { return false; },
         {false, false, false},
         {false, false, false}},
        {"only windowed 800x600",
         [](const D3DPRESENT_PARAMETERS& p) { return p.Windowed && p.BackBufferWidth == 800; },
         {false, false, false},
         {false, true, false}},
        {"full screen 800x600 fails",
         [](const D3DPRESENT_PARAMETERS& p) { return p.Windowed || p.BackBufferWidth != 800; },
         {true, false, true},
         {true, true, true}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, so that its list of attempts starts empty. Run is not used
        // here because it inspects the fixture's fake.
        FakeDirect3D9 fake;
        fake.Adapter().createDevice = [&](const D3DPRESENT_PARAMETERS& p, HWND) {
            return c.succeeds(p) ? D3D_OK : D3DERR_NOTAVAILABLE;
        };
        fake.AddRef();
        CheckResults& r = m_results;
        r.direct3d.reset(&fake);
        // Set again for each case, as the previous one has left its own results in the same
        // record.
        for (size_t i = 0; i < GameModeCount; ++i)
            r.fullscreenModeOk[i] = r.windowedModeOk[i] = true;

        m_run.TryGameModes();
        // The fake ends with this round of the loop, while the results live on in the fixture, so
        // the pointer must let go of it here.
        r.direct3d.reset();

        EXPECT_EQ(Ok(r.fullscreenModeOk), c.fullscreen);
        EXPECT_EQ(Ok(r.windowedModeOk), c.windowed);
        // Two passes of three modes make six attempts, even when the first one already fails.
        EXPECT_EQ(fake.DeviceAttempts().size(), 2 * GameModeCount) << "no pass stops early";
        EXPECT_EQ(fake.LiveDevices(), 0);
    }
    // The log belongs to the fixture and adds up over the cases: three cases with two passes of
    // three modes make 18 windows, so a failed creation does not cost the next mode its window.
    EXPECT_EQ(m_log.Created().size(), 3 * 2 * GameModeCount);
    EXPECT_LE(m_log.MostAlive(), 1);
    EXPECT_EQ(m_log.Sequence().find_first_of("SV"), std::string::npos);
}

} // namespace
