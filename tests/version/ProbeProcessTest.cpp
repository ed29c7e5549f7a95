// The probe process on its own, through the run's seams: probes of the
// tests' own that answer garbage, too little or nothing, one that cannot be
// started, the bound's arithmetic on the run's clock, a late answer, and the
// probe's priority. Each run has no Direct3D, so that it goes straight from
// the provider's answer to the version detection; the file route finds
// d3d9.dll 5.3.1.904, 9.0.
#include <gtest/gtest.h>

#include <string>

#include "checks/CheckHooks.h"
#include "checks/CheckRun.h"
#include "tests/support/DirectXSources.h"
#include "tests/version/TestLibraries.h"
#include "tests/version/TestProbe.h"

namespace {

constexpr DWORD kEventTimeoutMs = 20000;
constexpr char kFromTheFiles[] = "9.0";

ComPtr<IDirect3D9> CreateNothing(UINT)
{
    return {};
}

// A run with the tests' probe program in `mode` and the file route's d3d9.dll.
class ProbeRun {
public:
    explicit ProbeRun(const wchar_t* mode)
        : m_names(NewTestProbeNames()), m_go(m_names.Go()), m_answered(m_names.Answered())
    {
        SetTestProbe(mode, m_names);
        m_system.Place(L"d3d9.dll", L"5.3.1.904");
        m_run.Hooks().createDirect3D = &CreateNothing;
        m_run.Hooks().dxSources.systemDirectory = m_system.Seam();
        m_run.Hooks().dxDiagProbe = TestProbePath();
    }

    CheckRun& Run() { return m_run; }
    NamedSignal& Go() { return m_go; }
    NamedSignal& Answered() { return m_answered; }
    // The question answered: the survey and the version detection.
    std::string Finish()
    {
        m_run.RunChecks(0);
        return m_run.Results().dxVersionText;
    }

private:
    TestProbeNames m_names;
    NamedSignal m_go;
    NamedSignal m_answered;
    FakeSystemDirectory m_system;
    CheckRun m_run;
};

struct AnswerCase {
    const char* name;
    const wchar_t* mode;
    const char* dxVersionText;
};

const AnswerCase kAnswerCases[] = {
    {"WholeAnswer", L"answer", "9.0b"},
    {"Garbage", L"garbage", kFromTheFiles},
    {"TooLittle", L"short", kFromTheFiles},
    {"EndsWithoutAnswer", L"silent", kFromTheFiles},
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProbeAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ProbeAnswer, IsTakenOnlyWhole)
{
    ProbeRun probe(GetParam().mode);
    probe.Run().StartDxDiagQuery();
    EXPECT_EQ(probe.Finish(), GetParam().dxVersionText);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeAnswer, ::testing::ValuesIn(kAnswerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(ProbeStart, ThatFailsLetsTheFilesDecideAtOnce)
{
    ProbeRun probe(L"answer");
    probe.Run().Hooks().dxDiagProbe = kNoProbeProgram;
    const ULONGLONG startedAt = ::GetTickCount64();
    probe.Run().StartDxDiagQuery();
    EXPECT_EQ(probe.Finish(), kFromTheFiles);
    // Not the bound: a run that waited for a probe that never started would
    // take all of it.
    EXPECT_LT(::GetTickCount64() - startedAt, static_cast<ULONGLONG>(kDxDiagAnswerBoundMs));
}

// The run's clock, read once at the start and once as the wait begins.
struct ClockCase {
    const char* name;
    ULONGLONG atStart;
    ULONGLONG atWait;
    // The probe is let go as the wait begins; an answer means the run waited.
    bool waits;
};

constexpr ULONGLONG k32BitWrap = 0x100000000ULL;

const ClockCase kClockCases[] = {
    // The player left the question up longer than the bound: nothing is
    // left to wait, not 49 days of an unsigned wrap.
    {"QuestionUpLongerThanTheBound", 1000, 1000 + kDxDiagAnswerBoundMs + 5000, false},
    {"QuestionUpExactlyTheBound", 1000, 1000 + kDxDiagAnswerBoundMs, false},
    // A PC up for more than 49.7 days: the start just before a 32-bit tick
    // count wraps, the wait just after it, 200 ms later.
    {"UpMoreThan49Days", k32BitWrap - 100, k32BitWrap + 100, true},
    {"UpMoreThan100Days", 2 * k32BitWrap + 500, 2 * k32BitWrap + 700, true},
};

void PrintTo(const ClockCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProbeBound : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ProbeBound, CountsOnTheRunsClock)
{
    const ClockCase& c = GetParam();
    ProbeRun probe(L"answer-on-go");
    int reads = 0;
    probe.Run().Hooks().clock = [&] {
        if (reads++ == 0)
            return c.atStart;
        probe.Go().Set();
        return c.atWait;
    };
    probe.Run().StartDxDiagQuery();
    const ULONGLONG waitedFrom = ::GetTickCount64();
    const std::string found = probe.Finish();
    const ULONGLONG waited = ::GetTickCount64() - waitedFrom;
    if (c.waits) {
        EXPECT_EQ(found, "9.0c") << "the run did not wait for the probe";
        return;
    }
    EXPECT_EQ(found, kFromTheFiles) << "the run waited for the probe (" << waited << " ms) past its bound";
    // Given up, the probe was ended before it could answer.
    EXPECT_EQ(ProbesLeft(kEventTimeoutMs), "");
    EXPECT_FALSE(probe.Answered().IsSet());
}

INSTANTIATE_TEST_SUITE_P(Clocks, ProbeBound, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(ProbeLateAnswer, ChangesNothingTheRunReads)
{
    ProbeRun probe(L"answer-on-go");
    probe.Run().Hooks().dxDiagBoundMs = 0;
    probe.Run().StartDxDiagQuery();
    EXPECT_EQ(probe.Finish(), kFromTheFiles);
    // Let the probe answer now, after the run has given up on it: it has been
    // ended, and a later detection reads what the first one did.
    probe.Go().Set();
    EXPECT_EQ(ProbesLeft(kEventTimeoutMs), "");
    EXPECT_FALSE(probe.Answered().IsSet()) << "the probe was not ended when the run gave up on it";
    probe.Run().DetectDirectXVersion();
    EXPECT_STREQ(probe.Run().Results().dxVersionText, kFromTheFiles);
}

// The class of this process while it lives, put back on scope exit.
class PriorityClass {
public:
    explicit PriorityClass(DWORD priority) : m_old(::GetPriorityClass(::GetCurrentProcess()))
    {
        ::SetPriorityClass(::GetCurrentProcess(), priority);
    }
    ~PriorityClass() { ::SetPriorityClass(::GetCurrentProcess(), m_old); }
    PriorityClass(const PriorityClass&) = delete;
    PriorityClass& operator=(const PriorityClass&) = delete;

private:
    DWORD m_old;
};

TEST(ProbePriority, IsNeverBelowTheCheckers)
{
    // The probe writes its priority class as the major version.
    for (const DWORD priority : {ABOVE_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS}) {
        const PriorityClass raised(priority);
        ASSERT_EQ(::GetPriorityClass(::GetCurrentProcess()), priority);
        ProbeRun probe(L"priority");
        probe.Run().StartDxDiagQuery();
        EXPECT_EQ(probe.Finish(), std::to_string(priority) + ".0");
    }
}

} // namespace
