// The diagnostics-provider route with a provider of the tests' own: what
// each answer turns into, when the file route takes over, and that every
// object and the COM apartment are given back on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "checks/DirectXVersionDetector.h"
#include "tests/version/FakeDxDiag.h"

namespace {

// Innermost first, the reverse of the order in which the objects are obtained. Cases that stop
// earlier list only what had been handed out by then.
const std::vector<std::string> kReleasedAll = {"DxDiag_SystemInfo", "root", "provider"};

// A detector asking `fake`, whose file route finds no system directory and
// notes that it was asked.
CDirectXVersionDetector DetectorFor(FakeDxDiag& fake, bool* fileRouteAsked = nullptr)
{
    // The seam refers to `fake` and the lambda keeps the pointer `fileRouteAsked`, so both have to
    // outlive the detector returned.
    DirectXVersionSources sources;
    sources.createProvider = fake.Seam();
    sources.systemDirectory = [fileRouteAsked](char*, UINT) {
        if (fileRouteAsked != nullptr)
            *fileRouteAsked = true;
        // GetSystemDirectory also returns 0 on failure. It keeps the files of the machine running
        // the test out of the result.
        return UINT{0};
    };
    return CDirectXVersionDetector(std::move(sources));
}

struct ProviderCase {
    const char* name;
    // Edits the default answers, which say 9.0c, so a case spells out only what is different.
    std::function<void(FakeDxDiagAnswers&)> answer;
    // Major version from bit 16 up, minor in the byte above the lowest, and the letter's place in
    // the alphabet in the lowest: 8.1b is 0x80102.
    DWORD packed;
    const char* text;
    bool fileRoute; // the provider's answer was not taken; with no files that gives 0.0
    std::vector<std::string> releases;
};

void SetLetter(FakeDxDiagAnswers& a, const wchar_t* letter)
{
    a.properties[L"szDirectXVersionLetter"] = Text(letter);
}

// The first cases are answers the detector accepts, the later ones make it turn to the file route.
// A blank letter is accepted as "no letter", while an empty string counts as a failed answer. The
// last four stop the route ever earlier, so their release lists shrink from two names to none.
const ProviderCase kProviderCases[] = {
    {"letter c", [](FakeDxDiagAnswers&) {}, 0x90003, "9.0c", false, kReleasedAll},
    {"capital C is lowered", [](FakeDxDiagAnswers& a) { SetLetter(a, L"C"); }, 0x90003, "9.0c", false, kReleasedAll},
    {"blank means no letter", [](FakeDxDiagAnswers& a) { SetLetter(a, L" "); }, 0x90000, "9.0", false, kReleasedAll},
    {"8.1b",
     [](FakeDxDiagAnswers& a) {
         // 8 gives 0x80000, minor 1 gives 0x100 and B, lowered to b, gives 2.
         a.properties[L"dwDirectXVersionMajor"] = Number(8);
         a.properties[L"dwDirectXVersionMinor"] = Number(1);
         SetLetter(a, L"B");
     },
     0x80102, "8.1b", false, kReleasedAll},
    {"a letter outside a-z is printed but not counted", [](FakeDxDiagAnswers& a) { SetLetter(a, L"1"); }, 0x90000,
     "9.01", false, kReleasedAll},
    {"a letter string too long for ten bytes keeps its first character",
     [](FakeDxDiagAnswers& a) { SetLetter(a, L"c (too long for the buffer)"); }, 0x90003, "9.0c", false, kReleasedAll},
    {"empty letter", [](FakeDxDiagAnswers& a) { SetLetter(a, L""); }, 0, "0.0", true, kReleasedAll},
    {"major of another type", [](FakeDxDiagAnswers& a) { a.properties[L"dwDirectXVersionMajor"] = Number(9, VT_I4); },
     0, "0.0", true, kReleasedAll},
    {"minor as a string", [](FakeDxDiagAnswers& a) { a.properties[L"dwDirectXVersionMinor"] = Text(L"0"); }, 0, "0.0",
     true, kReleasedAll},
    {"letter as a number", [](FakeDxDiagAnswers& a) { a.properties[L"szDirectXVersionLetter"] = Number(3); }, 0, "0.0",
     true, kReleasedAll},
    {"no major", [](FakeDxDiagAnswers& a) { a.properties.erase(L"dwDirectXVersionMajor"); }, 0, "0.0", true,
     kReleasedAll},
    {"no letter", [](FakeDxDiagAnswers& a) { a.properties.erase(L"szDirectXVersionLetter"); }, 0, "0.0", true,
     kReleasedAll},
    {"no system information container",
     [](FakeDxDiagAnswers& a) { a.hasSystemInfo = false; },
     0,
     "0.0",
     true,
     {"root", "provider"}},
    {"root container refused",
     [](FakeDxDiagAnswers& a) { a.rootContainer = E_OUTOFMEMORY; },
     0,
     "0.0",
     true,
     {"provider"}},
    {"Initialize refused", [](FakeDxDiagAnswers& a) { a.initialize = E_INVALIDARG; }, 0, "0.0", true, {"provider"}},
    {"no provider", [](FakeDxDiagAnswers& a) { a.create = REGDB_E_CLASSNOTREG; }, 0, "0.0", true, {}},
};

// The detector returns S_OK in every case, even when neither route finds a version; that outcome
// shows only as 0 and "0.0".
TEST(DxDiagRoute, AnswersBecomePackedValueAndText)
{
    for (const ProviderCase& c : kProviderCases) {
        SCOPED_TRACE(c.name);
        FakeDxDiagAnswers answers;
        // Has to come before the fake is built, which takes its own copy of the answers.
        c.answer(answers);
        FakeDxDiag fake(answers);
        bool fileRouteAsked = false;
        CDirectXVersionDetector detector = DetectorFor(fake, &fileRouteAsked);

        // Neither this value nor the 'x' filling below is an expected result, so a 0 or a
        // terminator found afterwards was really written.
        DWORD packed = 0xDEADBEEF;
        char text[256];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(detector.DetectDirectXVersion(&packed, text, sizeof text), S_OK);
        EXPECT_EQ(packed, c.packed);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(fileRouteAsked, c.fileRoute);
        // The names prove which objects were released and in which order; the count below proves
        // that no reference is left.
        EXPECT_EQ(fake.Releases(), c.releases);
        EXPECT_EQ(fake.Outstanding(), 0);
    }
}

TEST(DxDiagRoute, AsksTheSystemInformationContainerForThreeProperties)
{
    FakeDxDiag fake;
    CDirectXVersionDetector detector = DetectorFor(fake);
    DWORD major = 0;
    // Starts at 7 because the expected minor version is 0, which would otherwise pass without
    // being written.
    DWORD minor = 7;
    char letter = 0;
    ASSERT_EQ(detector.QueryDxDiagVersion(&major, &minor, &letter), S_OK);
    EXPECT_EQ(major, 9u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(letter, 'c'); // the route leaves lowering to its caller

    // The fake's copy of the structure, taken during the call, since the route's own may be gone
    // by now.
    const DXDIAG_INIT_PARAMS& params = fake.InitParams();
    EXPECT_EQ(params.dwSize, sizeof(DXDIAG_INIT_PARAMS));
    EXPECT_EQ(params.dwDxDiagHeaderVersion, 111u);
    EXPECT_EQ(params.bAllowWHQLChecks, FALSE);
    EXPECT_EQ(params.pReserved, nullptr);

    // The whole log is compared, so an extra or reordered step fails too. A QueryInterface that
    // succeeds would show up as one more AddRef.
    const std::vector<std::string> expected = {
        "create",
        "provider.AddRef",
        "provider.Initialize",
        "provider.GetRootContainer",
        "root.AddRef",
        "root.GetChildContainer(DxDiag_SystemInfo)",
        "DxDiag_SystemInfo.AddRef",
        "DxDiag_SystemInfo.GetProp(dwDirectXVersionMajor)",
        "DxDiag_SystemInfo.GetProp(dwDirectXVersionMinor)",
        "DxDiag_SystemInfo.GetProp(szDirectXVersionLetter)",
        "DxDiag_SystemInfo.Release",
        "root.Release",
        "provider.Release",
    };
    EXPECT_EQ(fake.Calls(), expected);
}

TEST(DxDiagRoute, NullOutputsAreNotWrittenButStillCount)
{
    FakeDxDiag fake;
    // The temporary detector lives until the end of the statement, and the fake outlives it.
    EXPECT_EQ(DetectorFor(fake).QueryDxDiagVersion(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(fake.Outstanding(), 0);

    // An empty letter fails the route even though the caller wants no letter: the answer is judged
    // before the question of where to store it matters.
    FakeDxDiagAnswers empty;
    SetLetter(empty, L"");
    FakeDxDiag emptyLetter(empty);
    EXPECT_EQ(DetectorFor(emptyLetter).QueryDxDiagVersion(nullptr, nullptr, nullptr), E_FAIL);
}

// Which outputs the caller passes, the capacity it states, and the text that should then be in the
// buffer.
struct TextCase {
    const char* name;
    bool withPacked;
    bool withText;
    // What the detector is told. The buffer itself has 16 bytes in every case.
    int capacity;
    const char* text; // null: the buffer stays untouched
};

// "9.0c" needs five bytes with its terminator. Capacity 4 therefore keeps three characters, "9.0",
// and capacity 1 has room for the terminator only.
const TextCase kTextCases[] = {
    {"room to spare", true, true, 256, "9.0c"},
    {"exactly enough", true, true, 5, "9.0c"},
    {"capacity 4 cuts the letter", true, true, 4, "9.0"},
    {"capacity 1 leaves the empty string", true, true, 1, ""},
    {"capacity 0 writes nothing", true, true, 0, nullptr},
    {"negative capacity writes nothing", true, true, -1, nullptr},
    {"no text buffer", true, false, 256, nullptr},
    {"no packed value", false, true, 256, "9.0c"},
};

TEST(DxDiagRoute, TextIsBoundedByCapacityAndPackedValueAlwaysStored)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        FakeDxDiag fake;
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        DWORD packed = 0xDEADBEEF;
        EXPECT_EQ(DetectorFor(fake).DetectDirectXVersion(c.withPacked ? &packed : nullptr,
                                                         c.withText ? buffer : nullptr, c.capacity),
                  S_OK);
        // The packed value does not depend on the text: it is stored even when the capacity is 0
        // or there is no buffer.
        EXPECT_EQ(packed, c.withPacked ? 0x90003u : 0xDEADBEEFu);
        if (c.text != nullptr) {
            EXPECT_STREQ(buffer, c.text);
            // The byte after the terminator: for "9.0" that is index 4, which must still hold the
            // filling.
            EXPECT_EQ(buffer[std::strlen(c.text) + 1], 'x') << "wrote past the text";
        } else {
            // An untouched buffer has no terminator, so it is compared by length and not as a C
            // string.
            EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'x'));
        }
    }
}

// The COM state the test gives the thread before the route runs.
enum class Prior { None, SingleThreaded, MultiThreaded };

struct ApartmentCase {
    const char* name;
    Prior prior;
};

// COM reports the first single-threaded apartment of a process as the main one. Which thread that
// is depends on what ran before, so both count.
bool IsSingleThreaded(APTTYPE type)
{
    return type == APTTYPE_STA || type == APTTYPE_MAINSTA;
}

// What COM says about this thread: not initialised, single- or multi-threaded.
std::string ApartmentOfThisThread()
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT hr = ::CoGetApartmentType(&type, &qualifier);
    // A thread that never entered COM still gets a success here while another thread keeps a
    // multi-threaded apartment alive. The qualifier tells it from a real member.
    if (hr == CO_E_NOTINITIALIZED || (SUCCEEDED(hr) && qualifier == APTTYPEQUALIFIER_IMPLICIT_MTA))
        return "none";
    if (FAILED(hr))
        return "error";
    return IsSingleThreaded(type) ? "STA" : type == APTTYPE_MTA ? "MTA" : "other";
}

// The provider is asked inside a single-threaded apartment that the route
// enters itself, or inside the thread's own when it has one; afterwards the
// thread is in the state it was before, COM's count of initialisations
// included (one CoUninitialize by the test must end it). Every object is
// released before the route leaves the apartment.
TEST(DxDiagRoute, ComApartmentIsBalancedOnlyWhenEntered)
{
    // CoInitializeEx counts S_FALSE as an entry that needs its own CoUninitialize.
    // RPC_E_CHANGED_MODE adds no entry, and a CoUninitialize after it would take away the thread's
    // own apartment.
    const ApartmentCase cases[] = {
        {"fresh thread", Prior::None},
        {"already single-threaded (S_FALSE)", Prior::SingleThreaded},
        {"already multi-threaded (RPC_E_CHANGED_MODE)", Prior::MultiThreaded},
    };
    for (const ApartmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The failing route leaves after the root container, so the apartment has to be balanced
        // on the early exit as well.
        for (const bool succeeds : {true, false}) {
            SCOPED_TRACE(succeeds ? "route succeeds" : "route fails");
            FakeDxDiagAnswers answers;
            if (!succeeds)
                answers.hasSystemInfo = false;
            FakeDxDiag fake(answers);
            std::string during;
            std::string after;
            std::string afterOwnUninitialize;
            // An apartment belongs to a thread, so each combination gets a new one and the test
            // runner's own thread stays as it was.
            std::thread worker([&] {
                if (c.prior == Prior::SingleThreaded)
                    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
                if (c.prior == Prior::MultiThreaded)
                    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                DetectorFor(fake).QueryDxDiagVersion(nullptr, nullptr, nullptr);
                // Read on the worker and before its own CoUninitialize: one uninitialisation too
                // many by the route shows here as "none".
                after = ApartmentOfThisThread();
                if (c.prior != Prior::None)
                    ::CoUninitialize();
                // One too few shows here: the thread would still be in an apartment after the test
                // has undone its own entry.
                afterOwnUninitialize = ApartmentOfThisThread();
            });
            // The worker writes the strings and the fake's log without a lock; they may be read
            // only once it has ended. The checks that can leave the test early also have to wait
            // until the thread is joined.
            worker.join();

            ASSERT_EQ(fake.ApartmentResult(), S_OK);
            // In a multi-threaded thread the route cannot change the apartment, so the provider is
            // created in the one that is there.
            if (c.prior == Prior::MultiThreaded)
                EXPECT_EQ(fake.Apartment(), APTTYPE_MTA);
            else
                EXPECT_TRUE(IsSingleThreaded(fake.Apartment())) << fake.Apartment();
            const char* expectedAfter = c.prior == Prior::None             ? "none"
                                        : c.prior == Prior::SingleThreaded ? "STA"
                                                                           : "MTA";
            EXPECT_EQ(after, expectedAfter);
            EXPECT_EQ(afterOwnUninitialize, "none");
            EXPECT_EQ(fake.Outstanding(), 0);
            EXPECT_EQ(fake.ReleasedOutsideCom(), std::vector<std::string>{}) << "released after COM was left";
        }
    }
}

} // namespace
