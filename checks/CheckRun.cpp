// The order of a check run, and the steps that frame the survey: creating
// Direct3D and detecting the DirectX release.
#include "checks/CheckRun.h"

#include <cstring>

#include "checks/CheckHooks.h"
#include "checks/Direct3D.h"

CheckRun::CheckRun() : m_hooks(std::make_unique<CheckHooks>()) {}

CheckRun::~CheckRun() = default;

void CheckRun::Trace(const char* step) const
{
    if (m_hooks->onStep)
        m_hooks->onStep(step);
}

void CheckRun::ResetFindings()
{
    m_results.fullscreenBackBufferFormats.Clear();
    m_results.windowedBackBufferFormats.Clear();
    m_results.fullscreenDepthFormats.Clear();
    m_results.windowedDepthFormats.Clear();
    m_results.checkMode = 0;
}

bool CheckRun::CreateDirect3D()
{
    auto create = m_hooks->createDirect3D != nullptr ? m_hooks->createDirect3D : &CreateSystemDirect3D9;
    m_results.direct3d = create(Direct3DSdkVersion);
    return static_cast<bool>(m_results.direct3d);
}

ULONGLONG CheckRun::Now() const
{
    return m_hooks->clock ? m_hooks->clock() : ::GetTickCount64();
}

void CheckRun::StartDxDiagQuery()
{
    m_dxDiag.Start(m_hooks->dxDiagProbe, Now());
}

DxDiagAnswer CheckRun::AwaitDxDiagAnswer()
{
    StartDxDiagQuery();
    return m_dxDiag.Await(m_hooks->dxDiagBoundMs, Now());
}

void CheckRun::RunChecks(CheckMode checkMode)
{
    // The provider makes Direct3D objects of its own and may touch the
    // display: it is done, or given up, before the survey's first call.
    AwaitDxDiagAnswer();

    // Every survey step and the trial go through the Direct3D object; without
    // one their fields keep their zero start, which the reports show as
    // findings.
    if (m_results.direct3d) {
        RunStep("QueryHalCaps", &CheckRun::QueryHalCaps);
        RunStep("QueryDesktopMode", &CheckRun::QueryDesktopMode);
        RunStep("CollectBackBufferFormats", &CheckRun::CollectBackBufferFormats);
        RunStep("FindLargestDisplayMode", &CheckRun::FindLargestDisplayMode);
        RunStep("CollectDepthFormats", &CheckRun::CollectDepthFormats);
        if (IsFullCheck(checkMode))
            RunStep("TryGameModes", &CheckRun::TryGameModes);
        RunStep("RecordShaderVersions", &CheckRun::RecordShaderVersions);
    }
    // Nothing after this point needs Direct3D.
    m_results.direct3d.reset();

    RunStep("DetectDirectXVersion", &CheckRun::DetectDirectXVersion);
}

void CheckRun::DetectDirectXVersion()
{
    DWORD packed = 0;
    char text[sizeof m_results.dxVersionText] = {};
    CDirectXVersionDetector detector(m_hooks->dxSources);
    detector.DetectDirectXVersion(AwaitDxDiagAnswer(), &packed, text, static_cast<int>(sizeof text));
    m_results.dxVersion = UnpackDirectXVersion(packed);
    text[sizeof text - 1] = '\0';
    std::memcpy(m_results.dxVersionText, text, sizeof text);
}

void CheckRun::RunStep(const char* name, void (CheckRun::*step)())
{
    Trace(name);
    (this->*step)();
}
