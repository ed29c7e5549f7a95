// The adapter survey against an adapter of our own making: the answers a real
// adapter cannot be made to give (mode orders, single formats, failing
// queries), and the calls the survey makes to get them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "checks/CandidateFormats.h"
#include "checks/CheckRun.h"
#include "tests/checks/D3DTestUtil.h"
#include "tests/support/D3DNames.h"
#include "tests/support/FakeDirect3D9.h"

namespace {

// Each test describes an adapter in a FakeAdapter, hands it to a FakeDirect3D9 and runs the steps
// of a CheckRun against it. The expectations then read two things: the values the steps left in
// CheckResults, and the text log of calls kept by the fake, which shows arguments and order. The
// steps build on each other through that one record, so they run in a fixed sequence: the desktop
// mode comes before the format checks that name its format, and the back buffer lists before the
// mode search and the depth formats that depend on them.
constexpr D3DFORMAT A8R8G8B8 = D3DFMT_A8R8G8B8; // 21
constexpr D3DFORMAT X8R8G8B8 = D3DFMT_X8R8G8B8; // 22
constexpr D3DFORMAT R5G6B5 = D3DFMT_R5G6B5;     // 23
constexpr D3DFORMAT X1R5G5B5 = D3DFMT_X1R5G5B5; // 24

// The braces follow the member order of D3DDISPLAYMODE. The default format is the one under which
// nearly all tests list their modes, so only a list for another format has to name it.
D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh, D3DFORMAT format = X8R8G8B8)
{
    return {width, height, refresh, format};
}

// Owns the fake and the run under test, and gives the tests the step sequence and a filter over
// the call log. Tests may write to m_results before Survey to plant old values, as Survey itself
// does not reset the record.
class AdapterSurvey : public ::testing::Test {
protected:
    // Hands the fake to the run as its Direct3D object.
    void Attach(FakeAdapter adapter)
    {
        m_fake.Adapter() = std::move(adapter);
        // The smart pointer in the results gives back one reference when it lets go. The fake is a
        // plain member and not a heap object, so that reference is added here and the fake's own
        // one stays untouched.
        m_fake.AddRef();
        m_results.direct3d.reset(&m_fake);
    }

    // The survey as the check run calls it.
    void Survey(FakeAdapter adapter)
    {
        Attach(std::move(adapter));
        // The caps read first are what RecordShaderVersions splits at the end. The desktop mode
        // supplies the adapter format of the format checks and the starting value of the mode
        // search; the back buffer lists decide whether modes are enumerated at all and which
        // colour format the depth match uses.
        m_run.QueryHalCaps();
        m_run.QueryDesktopMode();
        m_run.CollectBackBufferFormats();
        m_run.FindLargestDisplayMode();
        m_run.CollectDepthFormats();
        m_run.RecordShaderVersions();
    }

    // The recorded calls whose text starts with one of `prefixes`, in order.
    std::vector<std::string> CallsOf(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> calls;
        for (const std::string& call : m_fake.Calls()) {
            for (const char* prefix : prefixes) {
                // Searching backwards from position 0 can only match at the very start, so this is
                // a prefix test that does not scan the rest of the text.
                if (call.rfind(prefix, 0) == 0) {
                    calls.push_back(call);
                    // Leaving the inner loop at the first hit keeps a call from being listed twice
                    // when two prefixes fit it.
                    break;
                }
            }
        }
        return calls;
    }

    // Expectations read through this const view; tests that prepare the record write through
    // m_results.
    const CheckResults& R() const { return m_results; }

    // Declared before the run so that it is destroyed after it: the results inside the run still
    // hold a pointer to the fake and release it on destruction.
    FakeDirect3D9 m_fake;
    CheckRun m_run;
    // Refers to the record inside m_run, so it has to stay below m_run, which must be constructed
    // first.
    CheckResults& m_results = m_run.Results();
};

// The order is part of the behaviour, not a detail. The first candidate with modes is the one
// enumerated, and element 0 of a collected list is the one matched against depth formats, so
// swapping two entries changes results.
TEST(CandidateTables, HoldTheFormatsInTheirOrder)
{
    // Copying the whole array makes an added or missing entry fail as well as a moved one.
    EXPECT_EQ(std::vector<D3DFORMAT>(std::begin(CandidateBackBufferFormats), std::end(CandidateBackBufferFormats)),
              (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5,
                                      D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}));
    EXPECT_EQ(
        std::vector<D3DFORMAT>(std::begin(CandidateDepthFormats), std::end(CandidateDepthFormats)),
        (std::vector<D3DFORMAT>{D3DFMT_D32, D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D15S1, D3DFMT_D16}));
}

struct LargestModeCase {
    const char* name;
    D3DDISPLAYMODE desktop;
    std::vector<D3DDISPLAYMODE> modes; // as X8R8G8B8 lists them
    // Positions in `modes` at which EnumAdapterModes reports a failure.
    std::vector<UINT> failingIndices;
    D3DDISPLAYMODE expected;
};

// Google Test finds this overload by the argument's namespace and prints the case name in failures
// instead of the raw bytes.
void PrintTo(const LargestModeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LargestMode : public AdapterSurvey, public ::testing::WithParamInterface<LargestModeCase> {};

// The search starts from the desktop mode, and a listed mode replaces the best so far when neither
// its width nor its height is smaller. The refresh rate is not compared. This makes the result
// depend on list order, which the cases use.
TEST_P(LargestMode, IsTheBestSoFarInListOrder)
{
    const LargestModeCase& c = GetParam();
    FakeAdapter adapter;
    adapter.desktop = c.desktop;
    // Some full-screen back buffer format must be accepted, or the survey would not enumerate any
    // mode.
    adapter.fullscreenBackBuffers = {X8R8G8B8};
    adapter.modes[X8R8G8B8] = c.modes;
    adapter.failingModeIndices.insert(c.failingIndices.begin(), c.failingIndices.end());
    Survey(adapter);

    EXPECT_EQ(R().desktopMode, c.desktop);
    // The count is the one the adapter reported, so an index that fails later is still included.
    EXPECT_EQ(R().adapterModeCount, c.modes.size());
    EXPECT_EQ(R().largestMode, c.expected);

    // Every index is asked for, failing ones included, with the format whose count was taken.
    std::vector<std::string> expectedCalls = {"GetAdapterModeCount A8R8G8B8", "GetAdapterModeCount X8R8G8B8"};
    // A8R8G8B8 has no list here and answers 0, so the second candidate is asked; its count is not
    // 0 and no third candidate follows. An empty `modes` would break this expectation, as the
    // search would then go on.
    for (size_t i = 0; i < c.modes.size(); ++i)
        expectedCalls.push_back("EnumAdapterModes X8R8G8B8 " + std::to_string(i));
    EXPECT_EQ(CallsOf({"GetAdapterModeCount", "EnumAdapterModes"}), expectedCalls);
}

// Tests that leave the adapter's desktop alone expect this mode too, so it has to stay equal to
// the default desktop of FakeAdapter.
const D3DDISPLAYMODE kDesktop1024 = Mode(1024, 768, 60);

// The first two cases hold the same five modes. In size order, 1280x1024 replaces 1024x768 and
// 1600x900 is then refused, since 900 is below 1024. With 1600x900 first, it beats the desktop at
// once and 1280x1024 is refused, since 1280 is below 1600. In EveryModeSmallerSomewhere each mode
// is below 1280x1024 in width or height, so the desktop stays. Two equal sizes show that the later
// one wins even when its refresh rate drops from 85 to 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargestMode,
    ::testing::Values(LargestModeCase{"FiveModesInSizeOrder",
                                      kDesktop1024,
                                      {Mode(640, 480, 60), Mode(1024, 768, 60), Mode(1024, 768, 75),
                                       Mode(1280, 1024, 60), Mode(1600, 900, 60)},
                                      {},
                                      Mode(1280, 1024, 60)},
                      LargestModeCase{"WideModeListedFirst",
                                      kDesktop1024,
                                      {Mode(1600, 900, 60), Mode(640, 480, 60), Mode(1024, 768, 60),
                                       Mode(1024, 768, 75), Mode(1280, 1024, 60)},
                                      {},
                                      Mode(1600, 900, 60)},
                      LargestModeCase{
                          "EveryModeSmallerSomewhere",
                          Mode(1280, 1024, 60),
                          {Mode(640, 480, 85), Mode(1280, 960, 85), Mode(1152, 1024, 85), Mode(1600, 900, 85)},
                          {},
                          Mode(1280, 1024, 60)},
                      LargestModeCase{"DesktopSizeAtHigherRefresh",
                                      kDesktop1024,
                                      {Mode(800, 600, 75), Mode(1024, 768, 60), Mode(1024, 768, 85)},
                                      {},
                                      Mode(1024, 768, 85)},
                      LargestModeCase{"OfEqualSizesTheLaterWins",
                                      kDesktop1024,
                                      {Mode(1280, 1024, 85), Mode(1280, 1024, 60)},
                                      {},
                                      Mode(1280, 1024, 60)},
                      LargestModeCase{"FailingIndexSkipsOnlyItself",
                                      kDesktop1024,
                                      {Mode(800, 600, 60), Mode(1600, 1200, 60), Mode(1280, 1024, 60)},
                                      {1},
                                      Mode(1280, 1024, 60)}),
    [](const ::testing::TestParamInfo<LargestModeCase>& info) { return std::string(info.param.name); });

TEST_F(AdapterSurvey, EnumerationFormatIsTheFirstCandidateWithModes)
{
    // Only X8R8G8B8 lists modes, and the only full-screen back buffer is
    // another format: the candidate table decides, not the list.
    FakeAdapter adapter;
    // Enumeration only needs this list to be non-empty; R5G6B5 itself has no modes and is never
    // asked for its count.
    adapter.fullscreenBackBuffers = {R5G6B5};
    adapter.modes[X8R8G8B8] = {Mode(640, 480, 60), Mode(1280, 1024, 60), Mode(800, 600, 60)};
    // This mode would beat 1280x1024 if it were looked at. X1R5G5B5 is the last candidate, and the
    // search has stopped at X8R8G8B8 by then.
    adapter.modes[X1R5G5B5] = {Mode(1600, 1200, 60, X1R5G5B5)};
    Survey(adapter);

    EXPECT_EQ(R().adapterModeCount, 3u);
    // From 1024x768, 640x480 is refused, 1280x1024 is taken, and 800x600 cannot replace it
    // although it comes last.
    EXPECT_EQ(R().largestMode, Mode(1280, 1024, 60));
    EXPECT_EQ(CallsOf({"GetAdapterModeCount", "EnumAdapterModes"}),
              (std::vector<std::string>{"GetAdapterModeCount A8R8G8B8", "GetAdapterModeCount X8R8G8B8",
                                        "EnumAdapterModes X8R8G8B8 0", "EnumAdapterModes X8R8G8B8 1",
                                        "EnumAdapterModes X8R8G8B8 2"}));
}

TEST_F(AdapterSurvey, NoCandidateWithModesLeavesTheDesktopMode)
{
    FakeAdapter adapter;
    // With a full-screen format present, the missing modes are the only reason why nothing is
    // enumerated.
    adapter.fullscreenBackBuffers = {X8R8G8B8};
    Survey(adapter);

    EXPECT_EQ(R().adapterModeCount, 0u);
    EXPECT_EQ(R().largestMode, kDesktop1024);
    // All seven candidates are asked once, in table order, and a count of 0 leads to no
    // EnumAdapterModes call.
    EXPECT_EQ(CallsOf({"GetAdapterModeCount", "EnumAdapterModes"}),
              (std::vector<std::string>{"GetAdapterModeCount A8R8G8B8", "GetAdapterModeCount X8R8G8B8",
                                        "GetAdapterModeCount R8G8B8", "GetAdapterModeCount A4R4G4B4",
                                        "GetAdapterModeCount A1R5G5B5", "GetAdapterModeCount R5G6B5",
                                        "GetAdapterModeCount X1R5G5B5"}));
}

TEST_F(AdapterSurvey, BackBufferAndDepthFormatsFollowTheTablesAndElementZero)
{
    // Full screen accepts table positions 2, 6 and 7; a window 1 and 6. Of the
    // depth formats, D24S8 matches only colour formats that are not element 0
    // of the full-screen list, and D32 passes the match but not the format check.
    FakeAdapter adapter;
    adapter.fullscreenBackBuffers = {X8R8G8B8, R5G6B5, X1R5G5B5};
    adapter.windowedBackBuffers = {A8R8G8B8, R5G6B5};
    adapter.depthFormats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};
    // Each pair is a colour format and a depth format that go together. In the windowed pass
    // element 0 is A8R8G8B8: D24S8 and D16 match it, while D24X8 passes the format check but has
    // no pair with it and drops out.
    adapter.depthMatches = {{X8R8G8B8, D3DFMT_D24X8}, {X8R8G8B8, D3DFMT_D16},   {R5G6B5, D3DFMT_D24S8},
                            {X8R8G8B8, D3DFMT_D32},   {A8R8G8B8, D3DFMT_D24S8}, {A8R8G8B8, D3DFMT_D16}};
    Survey(adapter);

    EXPECT_EQ(Formats(R().fullscreenBackBufferFormats), (std::vector<D3DFORMAT>{X8R8G8B8, R5G6B5, X1R5G5B5}));
    EXPECT_EQ(Formats(R().windowedBackBufferFormats), (std::vector<D3DFORMAT>{A8R8G8B8, R5G6B5}));
    EXPECT_EQ(Formats(R().fullscreenDepthFormats), (std::vector<D3DFORMAT>{D3DFMT_D24X8, D3DFMT_D16}));
    EXPECT_EQ(Formats(R().windowedDepthFormats), (std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D16}));

    // All full-screen checks, then all windowed ones, against the desktop format.
    std::vector<std::string> typeCalls;
    // The flag is the last word of the logged call. Seven candidates in two passes make 14 calls,
    // and a refused format does not cut a pass short.
    for (const char* windowed : {"0", "1"}) {
        for (D3DFORMAT f : CandidateBackBufferFormats)
            typeCalls.push_back("CheckDeviceType X8R8G8B8 " + FormatName(f) + " " + windowed);
    }
    EXPECT_EQ(CallsOf({"CheckDeviceType"}), typeCalls);

    // The match is asked only after the format check passed, and only with element 0.
    EXPECT_EQ(
        CallsOf({"CheckDeviceFormat", "CheckDepthStencilMatch"}),
        (std::vector<std::string>{
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D32",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D24X4S4",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D24S8", "CheckDepthStencilMatch X8R8G8B8 X8R8G8B8 D24S8",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D24X8", "CheckDepthStencilMatch X8R8G8B8 X8R8G8B8 D24X8",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D15S1",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D16", "CheckDepthStencilMatch X8R8G8B8 X8R8G8B8 D16",
            // window
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D32",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D24X4S4",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D24S8", "CheckDepthStencilMatch X8R8G8B8 A8R8G8B8 D24S8",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D24X8", "CheckDepthStencilMatch X8R8G8B8 A8R8G8B8 D24X8",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D15S1",
            "CheckDeviceFormat X8R8G8B8 DEPTHSTENCIL SURFACE D16", "CheckDepthStencilMatch X8R8G8B8 A8R8G8B8 D16"}));
}

// The depth match needs element 0 of the back buffer list, so an empty full-screen list skips that
// depth pass altogether. The windowed lists must not suffer from it.
TEST_F(AdapterSurvey, NoFullScreenFormatStillCollectsTheWindowedLists)
{
    FakeAdapter adapter;
    adapter.windowedBackBuffers = {X8R8G8B8};
    // Larger than the desktop, so it would become the largest mode if it were enumerated.
    adapter.modes[X8R8G8B8] = {Mode(1280, 1024, 60)};
    adapter.depthFormats = {D3DFMT_D24S8, D3DFMT_D16};
    adapter.depthMatches = {{X8R8G8B8, D3DFMT_D24S8}, {X8R8G8B8, D3DFMT_D16}};
    Survey(adapter);

    EXPECT_TRUE(R().fullscreenBackBufferFormats.IsEmpty());
    EXPECT_TRUE(R().fullscreenDepthFormats.IsEmpty());
    // The count is still taken and recorded; only the enumeration depends on the full-screen list.
    EXPECT_EQ(R().adapterModeCount, 1u);
    EXPECT_EQ(R().largestMode, kDesktop1024) << "no mode is enumerated without a full-screen format";
    EXPECT_TRUE(CallsOf({"EnumAdapterModes"}).empty());
    EXPECT_EQ(Formats(R().windowedBackBufferFormats), (std::vector<D3DFORMAT>{X8R8G8B8}));
    EXPECT_EQ(Formats(R().windowedDepthFormats), (std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D16}));
    // Only the windowed pass asked about depth formats.
    EXPECT_EQ(CallsOf({"CheckDeviceFormat"}).size(), CandidateDepthFormatCount);
}

// Two raw version words as the caps hold them, and the four numbers expected from them.
struct ShaderCase {
    DWORD vertex;
    DWORD pixel;
    int vertexMajor, vertexMinor, pixelMajor, pixelMinor;
};

TEST_F(AdapterSurvey, ShaderVersionsAreBits8To15And0To7)
{
    // For 0xABCD0205 the upper half is dropped, bits 8 to 15 give 2 and bits 0 to 7 give 5. The
    // 0xFFFF row expects 255 twice, so a byte read as a signed value would show as -1.
    const ShaderCase cases[] = {
        {D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 3, 0, 3, 0},
        {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), 1, 1, 1, 4},
        {0x12340300, 0xABCD0205, 3, 0, 2, 5}, // junk in the upper half
        {0x0000FFFF, 0xFFFFFF00, 255, 255, 255, 0},
        {0, 0, 0, 0, 0, 0},
    };
    // Attached once; the loop then changes the caps inside the fake through Adapter().
    Attach({});
    for (const ShaderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.vertex << " " << c.pixel);
        m_fake.Adapter().caps.VertexShaderVersion = c.vertex;
        m_fake.Adapter().caps.PixelShaderVersion = c.pixel;
        // The caps have to be fetched again in each round, or RecordShaderVersions would split
        // those of the round before.
        m_run.QueryHalCaps();
        m_run.RecordShaderVersions();
        EXPECT_EQ(R().vertexShaderMajor, c.vertexMajor);
        EXPECT_EQ(R().vertexShaderMinor, c.vertexMinor);
        EXPECT_EQ(R().pixelShaderMajor, c.pixelMajor);
        EXPECT_EQ(R().pixelShaderMinor, c.pixelMinor);
    }
}

// The parameter says whether the fake also writes to the output record of a query that fails. The
// results must be zero either way, so the survey may rely neither on an untouched record nor on
// its old content.
class FailedQuery : public AdapterSurvey, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedQuery, CapsRecordShaderZero)
{
    FakeAdapter adapter;
    // Versions of 3.0 behind the failing query, so that values taken despite the failure would
    // show.
    adapter.caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    adapter.caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    adapter.capsResult = D3DERR_NOTAVAILABLE;
    adapter.scribbleOnFailure = GetParam();
    // Whatever the record held before must not show through either.
    std::memset(&m_results.halCaps, 0x5A, sizeof m_results.halCaps);
    Survey(adapter);

    // The raw caps are checked as well as the split versions: the record itself has to be cleared.
    EXPECT_EQ(R().halCaps.VertexShaderVersion, 0u);
    EXPECT_EQ(R().halCaps.PixelShaderVersion, 0u);
    EXPECT_EQ(R().vertexShaderMajor, 0);
    EXPECT_EQ(R().vertexShaderMinor, 0);
    EXPECT_EQ(R().pixelShaderMajor, 0);
    EXPECT_EQ(R().pixelShaderMinor, 0);
}

TEST_P(FailedQuery, DesktopModeLeavesEverythingZeroed)
{
    // Everything else would be accepted against the real desktop format.
    FakeAdapter adapter;
    adapter.desktopResult = D3DERR_INVALIDCALL;
    adapter.scribbleOnFailure = GetParam();
    adapter.fullscreenBackBuffers = {X8R8G8B8};
    adapter.windowedBackBuffers = {X8R8G8B8};
    adapter.modes[X8R8G8B8] = {Mode(1280, 1024, 60)};
    adapter.depthFormats = {D3DFMT_D16};
    adapter.depthMatches = {{X8R8G8B8, D3DFMT_D16}};
    // Planted so that zeros afterwards prove that the step cleared the record.
    std::memset(&m_results.desktopMode, 0x5A, sizeof m_results.desktopMode);
    Survey(adapter);

    EXPECT_EQ(R().desktopMode, D3DDISPLAYMODE{});
    EXPECT_EQ(R().desktopMode.Format, D3DFMT_UNKNOWN);
    // Every format check names the unknown format, and the adapter refuses it.
    EXPECT_EQ(CallsOf({"CheckDeviceType"}).size(), 2 * CandidateBackBufferFormatCount);
    // The first blank of a call ends its name, so both searches agree only when UNKNOWN is the
    // first argument. In "CheckDeviceType UNKNOWN A8R8G8B8 0" both give 15; without UNKNOWN the
    // left one gives npos.
    for (const std::string& call : CallsOf({"CheckDeviceType", "CheckDeviceFormat", "CheckDepthStencilMatch"}))
        EXPECT_EQ(call.find(" UNKNOWN "), call.find(' ')) << call;
    EXPECT_TRUE(R().fullscreenBackBufferFormats.IsEmpty());
    EXPECT_TRUE(R().windowedBackBufferFormats.IsEmpty());
    EXPECT_TRUE(R().fullscreenDepthFormats.IsEmpty());
    EXPECT_TRUE(R().windowedDepthFormats.IsEmpty());
    // No full-screen format was accepted, so the largest mode keeps its starting value, the zeroed
    // desktop mode.
    EXPECT_EQ(R().largestMode, D3DDISPLAYMODE{});
}

// One suite per value puts the kind of failure into the test name, where a single suite would only
// number the two.
INSTANTIATE_TEST_SUITE_P(RecordUntouched, FailedQuery, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(RecordScribbled, FailedQuery, ::testing::Values(true));

} // namespace
