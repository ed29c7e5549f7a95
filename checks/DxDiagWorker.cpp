#include "checks/DxDiagWorker.h"

#include <memory>
#include <new>

#include "framework/Handle.h"

// What the thread and the waiting run share. The answer is written by the
// thread before it sets `answered`, and read by the run only after a wait on
// `answered` succeeded.
struct DxDiagWorker::Shared {
    DirectXVersionSources sources;
    CHandle answered{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    DxDiagAnswer answer;
};

DWORD WINAPI DxDiagWorker::AskProvider(void* parameter)
{
    // The thread's own reference to the shared block, handed over by Start.
    const std::unique_ptr<std::shared_ptr<Shared>> owned(static_cast<std::shared_ptr<Shared>*>(parameter));
    Shared& shared = **owned;
    DxDiagAnswer answer;
    try {
        CDirectXVersionDetector detector(shared.sources);
        answer.result = detector.QueryDxDiagVersion(&answer.major, &answer.minor, &answer.letter);
    } catch (...) {
        // Out of memory copying the sources: no answer, the file route decides.
        answer = {};
    }
    shared.answer = answer;
    ::SetEvent(shared.answered.get());
    return 0;
}

void DxDiagWorker::Start(const DirectXVersionSources& sources)
{
    if (m_started)
        return;
    m_started = true;
    m_startTick = ::GetTickCount64();
    // Kept only once the thread runs; every failure before leaves no block,
    // which Await reads as a failed provider.
    std::shared_ptr<Shared> shared;
    try {
        shared = std::make_shared<Shared>();
        shared->sources = sources;
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!shared->answered)
        return;
    auto* threadsReference = new (std::nothrow) std::shared_ptr<Shared>(shared);
    if (threadsReference == nullptr)
        return;
    // Nobody waits for the thread itself, only for its answer.
    const CHandle thread(::CreateThread(nullptr, 0, &DxDiagWorker::AskProvider, threadsReference, 0, nullptr));
    if (!thread) {
        delete threadsReference;
        return;
    }
    m_shared = std::move(shared);
}

DxDiagAnswer DxDiagWorker::Await(DWORD boundMs)
{
    if (m_settled)
        return m_answer;
    m_settled = true;
    if (!m_shared)
        return m_answer;
    const ULONGLONG elapsed = ::GetTickCount64() - m_startTick;
    const DWORD remaining = elapsed >= boundMs ? 0 : static_cast<DWORD>(boundMs - elapsed);
    if (::WaitForSingleObject(m_shared->answered.get(), remaining) == WAIT_OBJECT_0)
        m_answer = m_shared->answer;
    // Answered or not, the block is the thread's from here on.
    m_shared.reset();
    return m_answer;
}
