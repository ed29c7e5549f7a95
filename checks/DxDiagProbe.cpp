#include "checks/DxDiagProbe.h"

#include <memory>
#include <new>

#include "checks/DxDiagProbeWire.h"

namespace {

// What the probe's exit code is set to when the checker ends it.
constexpr UINT kEndedByChecker = 3;

// This process's own exe by its module path, never found by name.
std::wstring OwnModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A job that ends every process in it when its last handle closes, or none
// when the system does not let this process make one.
CHandle KillOnCloseJob()
{
    CHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return {};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return {};
    return job;
}

// The attribute list that hands the probe exactly one handle.
class InheritOnly {
public:
    explicit InheritOnly(HANDLE handle) : m_handle(handle)
    {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        if (size == 0)
            return;
        m_storage.reset(new (std::nothrow) unsigned char[size]);
        if (!m_storage)
            return;
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.get());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        m_initialized = true;
        if (::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &m_handle, sizeof m_handle,
                                        nullptr, nullptr))
            m_list = list;
    }
    ~InheritOnly()
    {
        if (m_initialized)
            ::DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.get()));
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;

    // Null when the list could not be made.
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return m_list; }

private:
    HANDLE m_handle;
    std::unique_ptr<unsigned char[]> m_storage;
    bool m_initialized = false;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

// Everything the ended probe wrote, up to one byte more than a message, so
// that a longer write is seen to be one.
DxDiagAnswer ReadAnswer(HANDLE pipe)
{
    unsigned char bytes[sizeof(DxDiagProbeMessage) + 1] = {};
    DWORD total = 0;
    while (total < sizeof bytes) {
        DWORD read = 0;
        if (!::ReadFile(pipe, bytes + total, static_cast<DWORD>(sizeof bytes - total), &read, nullptr) || read == 0)
            break;
        total += read;
    }
    DxDiagAnswer answer;
    if (!DecodeProbeAnswer(bytes, total, &answer))
        return {};
    return answer;
}

} // namespace

DWORD RemainingWait(DWORD boundMs, ULONGLONG start, ULONGLONG now)
{
    if (now < start)
        return 0;
    const ULONGLONG elapsed = now - start;
    return elapsed >= boundMs ? 0 : static_cast<DWORD>(boundMs - elapsed);
}

DxDiagProbe::~DxDiagProbe()
{
    End();
}

void DxDiagProbe::Start(const std::wstring& program, ULONGLONG now)
{
    if (m_started)
        return;
    m_started = true;
    m_startTick = now;

    std::wstring path;
    std::wstring commandLine;
    CHandle readEnd;
    CHandle writeEnd;
    try {
        path = program.empty() ? OwnModulePath() : program;
        if (path.empty() || !::CreatePipe(readEnd.put(), writeEnd.put(), nullptr, 0))
            return;
        commandLine = DxDiagProbeCommandLine(path, writeEnd.get());
    } catch (const std::bad_alloc&) {
        return;
    }
    // Inheritable only for the moment of the start, and handed to the probe
    // alone: no other start of this process could pick it up.
    if (!::SetHandleInformation(writeEnd.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        return;
    const InheritOnly inherit(writeEnd.get());
    if (inherit.get() == nullptr)
        return;

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = inherit.get();
    // Never below this process's priority: on a busy PC a probe below the
    // dialog's would be starved, and the bound would pass for nothing. A
    // child gets the normal class otherwise, whatever its parent's.
    DWORD priority = ::GetPriorityClass(::GetCurrentProcess());
    if (priority == 0)
        priority = NORMAL_PRIORITY_CLASS;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT | priority, nullptr, nullptr,
                          &startup.StartupInfo, &started))
        return;
    CHandle process(started.hProcess);
    const CHandle thread(started.hThread);
    // The probe holds the only write end from here on: once it ends, a read
    // finds the end of what it wrote.
    writeEnd.reset();

    // Set again on the probe itself: not every system takes the class from
    // the creation's flags.
    ::SetPriorityClass(process.get(), priority);
    m_job = KillOnCloseJob();
    if (m_job && !::AssignProcessToJobObject(m_job.get(), process.get()))
        m_job.reset();
    if (::ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        ::TerminateProcess(process.get(), kEndedByChecker);
        m_job.reset();
        return;
    }
    m_process = std::move(process);
    m_answerPipe = std::move(readEnd);
}

DxDiagAnswer DxDiagProbe::Await(DWORD boundMs, ULONGLONG now)
{
    if (m_settled)
        return m_answer;
    m_settled = true;
    if (!m_process)
        return m_answer;
    if (::WaitForSingleObject(m_process.get(), RemainingWait(boundMs, m_startTick, now)) == WAIT_OBJECT_0)
        m_answer = ReadAnswer(m_answerPipe.get());
    End();
    return m_answer;
}

void DxDiagProbe::End()
{
    // Ended whether it answered or not: a probe that has answered has only
    // its end left, and one given up on must not run on.
    if (m_process)
        ::TerminateProcess(m_process.get(), kEndedByChecker);
    m_process.reset();
    m_answerPipe.reset();
    m_job.reset();
}
