#pragma once

#include <memory>

#include "checks/CheckResults.h"
#include "checks/DxDiagProbe.h"

struct CheckHooks; // checks/CheckHooks.h: the run's seams, for tests

// The checks of one run and the record they fill: the adapter survey, the
// game-mode trial and the DirectX version detection. It asks nobody anything
// and shows nothing; the trial's probe windows are its only windows.
class CheckRun {
public:
    CheckRun();
    ~CheckRun();
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;

    const CheckResults& Results() const { return m_results; }
    CheckResults& Results() { return m_results; }
    // What the run calls on the outside world; tests replace it.
    CheckHooks& Hooks() { return *m_hooks; }

    // Tells the hooks that a step starts.
    void Trace(const char* step) const;

    // Empties the format lists and forgets the answer to the question.
    void ResetFindings();
    // Creates the Direct3D object into the record; false when there is none.
    bool CreateDirect3D();
    // Starts asking the diagnostics provider for the DirectX release, in a
    // probe process, while the player reads the start-up question.
    void StartDxDiagQuery();
    // Every step after the start-up question, in order. First takes the
    // provider's answer (asking it now if nobody did), so that the provider
    // never runs beside the survey or the trials. Releases the Direct3D
    // object before the version detection, which does not need it.
    void RunChecks(CheckMode checkMode);

    // Adapter survey.
    void QueryHalCaps();
    void QueryDesktopMode();
    void CollectBackBufferFormats();
    void FindLargestDisplayMode();
    void CollectDepthFormats();
    void RecordShaderVersions();

    // Game-mode trial (full check only).
    void TryGameModes();

    void DetectDirectXVersion();

private:
    void RunStep(const char* name, void (CheckRun::*step)());
    // The provider's answer, waited for once, within the hooks' bound.
    DxDiagAnswer AwaitDxDiagAnswer();
    ULONGLONG Now() const;

    CheckResults m_results;
    std::unique_ptr<CheckHooks> m_hooks;
    DxDiagProbe m_dxDiag;
};
