#pragma once

#include <windows.h>

#include <memory>

#include "checks/DirectXVersionDetector.h"

// How long a run waits for the diagnostics provider, counted from the moment
// it was asked. The system's DirectX diagnostics take seconds to gather their
// information, and on some PCs (a broken driver, a stuck service) never
// finish; past this the provider counts as failed and the file route decides.
inline constexpr DWORD kDxDiagAnswerBoundMs = 30000;

// Asks the DirectX diagnostics provider on a thread of its own, so that the
// provider does its slow work while the player reads the start-up question,
// and so that a provider that never answers cannot hold the tool.
//
// This thread is the one exception to the rule that all of the tool's code
// runs on the dialog's thread. Everything the provider needs lives and dies on
// it: its own single-threaded COM apartment, the provider and its containers,
// all made and released there by CDirectXVersionDetector::QueryDxDiagVersion.
// No COM object crosses threads; only the plain DxDiagAnswer comes back.
//
// The answer lives in a block shared by the thread and this object. Once a
// wait has run out, this object lets go of the block and never looks at it
// again, so a provider that answers late writes only into memory that nobody
// reads; the thread frees the block when it ends, or the process's end ends
// the thread. Nothing here waits for the thread to end.
class DxDiagWorker {
public:
    DxDiagWorker() = default;
    ~DxDiagWorker() = default;
    DxDiagWorker(const DxDiagWorker&) = delete;
    DxDiagWorker& operator=(const DxDiagWorker&) = delete;

    // Starts asking with `sources` (the detector's; empty members mean the
    // system's provider). Only the first call starts anything.
    void Start(const DirectXVersionSources& sources);

    // The provider's answer, waiting for it until `boundMs` after Start at
    // most; a provider that has not answered by then, or a thread that could
    // not be started, gives a failed answer. Only the first call waits; later
    // calls return the same answer.
    DxDiagAnswer Await(DWORD boundMs);

private:
    struct Shared;
    static DWORD WINAPI AskProvider(void* parameter);

    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
    bool m_settled = false;
    ULONGLONG m_startTick = 0;
    DxDiagAnswer m_answer;
};
