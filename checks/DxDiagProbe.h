#pragma once

#include <windows.h>

#include <string>

#include "checks/DirectXVersionDetector.h"
#include "framework/Handle.h"

// How long a run waits for the diagnostics provider, counted from the moment
// its probe was started. The system's DirectX diagnostics take seconds to
// gather their information, and on some PCs (a broken driver, a stuck
// service) never finish; past this the provider counts as failed and the file
// route decides.
inline constexpr DWORD kDxDiagAnswerBoundMs = 30000;

// Asks the DirectX diagnostics provider in a probe process, the checker's own
// exe started again (checks/DxDiagProbeMain.h says why), so that the provider
// does its slow work while the player reads the start-up question, and so
// that a provider that crashes, hangs or never answers can neither end the
// checker nor hold it. Nothing of the provider ever enters this process: no
// COM apartment, none of its libraries, no thread.
//
// The probe inherits one handle, the write end of a pipe, and writes its
// answer there before it ends. Its answer is read only once it has ended, so
// nothing can be written into this process's memory after the read; a probe
// given up on is ended at once. The probe lives in a job that ends it when
// this process's handle to the job closes, so it never outlives the checker,
// even one ended from outside; where the system refuses the job (a Windows 7
// that already runs the checker inside a job of a launcher's), the probe is
// ended on every way out of this object instead.
class DxDiagProbe {
public:
    DxDiagProbe() = default;
    ~DxDiagProbe();
    DxDiagProbe(const DxDiagProbe&) = delete;
    DxDiagProbe& operator=(const DxDiagProbe&) = delete;

    // Starts `program` (empty: this process's own exe, by its module path)
    // as the probe at `now` on the run's clock. Only the first call starts
    // anything.
    void Start(const std::wstring& program, ULONGLONG now);

    // The probe's answer, waiting for it until `boundMs` after Start at most,
    // `now` being the run's clock as the wait begins. A probe that could not
    // be started, ended without a whole answer or has not answered by then
    // gives a failed answer. Only the first call waits; later calls return
    // the same answer.
    DxDiagAnswer Await(DWORD boundMs, ULONGLONG now);

private:
    void End();

    CHandle m_job;
    CHandle m_process;
    CHandle m_answerPipe;
    bool m_started = false;
    bool m_settled = false;
    ULONGLONG m_startTick = 0;
    DxDiagAnswer m_answer;
};

// The time left of a bound of `boundMs` that began at `start`, at `now`:
// never more than the bound, and 0 once it has passed (or when the clock
// reads earlier than the start).
DWORD RemainingWait(DWORD boundMs, ULONGLONG start, ULONGLONG now);
