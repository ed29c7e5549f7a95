#include "tools/CheckerDriver.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include <psapi.h>

#include "framework/Handle.h"
#include "resource.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tests/support/WindowHelpers.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/WinePath.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kPollMs = 5;
// A box or a dialog of the tool comes or goes within milliseconds of what
// causes it, and the process ends within a second or two of its dialog:
// these bounds are generous, and a hung tool fails a session in seconds.
constexpr DWORD kConfirmationWaitMs = 5000;
constexpr DWORD kBoxCloseMs = 5000;
constexpr DWORD kDialogCloseMs = 10000;
constexpr DWORD kExitMs = 10000;
// For the dialog's thread to answer, and to draw what a repaint makes due.
constexpr DWORD kAnswerMs = 5000;
// A warm-up round: a few repaints and a log press; at least two rounds, and
// up to six while the counts still change (as a leak makes them).
constexpr int kWarmUpRepaints = 5;
constexpr int kMinWarmUpRounds = 2;
constexpr int kMaxWarmUpRounds = 6;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Seconds(DWORD ms)
{
    return std::to_string(ms / 1000) + " s";
}

// A click as the button itself handles it: press and release inside it.
void Click(HWND button)
{
    ::PostMessageW(button, BM_CLICK, 0, 0);
}

class Session {
public:
    Session(const DriveOptions& options, DriveReport& report) : m_options(options), m_report(report) {}

    void Run();

private:
    bool Start(const std::wstring& workDir);
    HWND AnswerStartUpBoxes();
    void ReadDialog(HWND dialog);
    bool PressLog(HWND dialog);
    bool RepaintDialog(HWND dialog);
    bool Count(HWND dialog, GuiObjectCounts& counts);
    bool WarmUp(HWND dialog, int& presses);
    bool Measure(HWND dialog, int presses);
    void Close(HWND dialog);
    void AwaitExit(HWND dialog);
    // Records the first failure, with the tool's windows that were open then.
    bool Fail(const std::string& what)
    {
        if (m_report.failure.empty())
            m_report.failure = what + " (visible windows: " + DescribeVisibleWindows(m_process.dwProcessId) + ")";
        return false;
    }
    void Stop()
    {
        ::TerminateProcess(m_process.hProcess, 1);
        ::WaitForSingleObject(m_process.hProcess, 5000);
    }

    const DriveOptions& m_options;
    DriveReport& m_report;
    PROCESS_INFORMATION m_process{};
    CHandle m_processHandle;
    CHandle m_threadHandle;
    Clock::time_point m_start;
};

bool Session::Start(const std::wstring& workDir)
{
    const std::wstring exe = WindowsPath(m_options.checker);
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    m_start = Clock::now();
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(),
                          &startup, &m_process))
        return Fail("the checker did not start: error " + std::to_string(::GetLastError()) + " for " + Utf8(exe));
    m_processHandle.reset(m_process.hProcess);
    m_threadHandle.reset(m_process.hThread);
    return true;
}

// Answers each message box that comes before the dialog: the start-up
// question with the planned answer, anything else with its first button.
HWND Session::AnswerStartUpBoxes()
{
    HWND answered = nullptr;
    while (MsSince(m_start) < m_options.timeoutMs) {
        if (HWND box = FindMessageBox(m_process.dwProcessId); box != nullptr && box != answered) {
            if (m_report.firstBoxMs < 0)
                m_report.firstBoxMs = MsSince(m_start);
            MessageBoxInfo info = ReadMessageBox(box);
            const bool question = info.buttons == std::vector<int>{IDYES, IDNO};
            info.pressed = question ? m_options.answer : (info.buttons.empty() ? IDOK : info.buttons.front());
            m_report.startupBoxes.push_back(info);
            if (question) {
                // A player reads the question before answering; the checker may use that time.
                ::Sleep(m_options.thinkMs);
                m_report.answeredMs = MsSince(m_start);
            }
            PressMessageBoxButton(box, info.pressed);
            answered = box;
            continue;
        }
        if (HWND dialog = FindCheckerDialog(m_process.dwProcessId)) {
            m_report.dialogMs = MsSince(m_start);
            return dialog;
        }
        if (::WaitForSingleObject(m_process.hProcess, kPollMs) == WAIT_OBJECT_0) {
            Fail("the checker ended before its dialog showed");
            return nullptr;
        }
    }
    Fail("the dialog did not show within " + Seconds(m_options.timeoutMs));
    return nullptr;
}

void Session::ReadDialog(HWND dialog)
{
    m_report.title = WindowText(dialog);
    ::GetWindowRect(dialog, &m_report.windowRect);
    RECT client{};
    ::GetClientRect(dialog, &client);
    m_report.clientSize = {client.right - client.left, client.bottom - client.top};
    ListRead list = ReadListRows(m_process.hProcess, ::GetDlgItem(dialog, IDC_RESULT_LIST));
    m_report.rows = std::move(list.rows);
    if (!list.failure.empty())
        Fail("the result list could not be read: " + list.failure);
    m_report.verdict = WindowText(::GetDlgItem(dialog, IDC_VERDICT));
    m_report.cancelButtonVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL)) != FALSE;
}

// One press of the log button, and the confirmation answered once it shows.
bool Session::PressLog(HWND dialog)
{
    Click(::GetDlgItem(dialog, IDC_LOG_BUTTON));
    const auto pressed = Clock::now();
    while (MsSince(pressed) < kConfirmationWaitMs) {
        if (HWND box = FindMessageBox(m_process.dwProcessId, dialog)) {
            MessageBoxInfo info = ReadMessageBox(box);
            info.pressed = info.buttons.empty() ? IDOK : info.buttons.front();
            m_report.logBoxes.push_back(info);
            PressMessageBoxButton(box, info.pressed);
            if (!WaitForDestroyed(box, kBoxCloseMs))
                return Fail("the log confirmation did not close within " + Seconds(kBoxCloseMs) + " of its button");
            // The press ends once the dialog's thread is back from the box
            // and has drawn what the box uncovered.
            if (!WaitUntilHandled(dialog, kAnswerMs))
                return Fail("the dialog did not answer within " + Seconds(kAnswerMs) +
                            " of its log confirmation closing");
            return true;
        }
        ::Sleep(kPollMs);
    }
    return Fail("no log confirmation showed within " + Seconds(kConfirmationWaitMs) + " of the log button");
}

bool Session::RepaintDialog(HWND dialog)
{
    return Repaint(dialog, true, kAnswerMs) ||
           Fail("the dialog did not draw a repaint, or did not answer, within " + Seconds(kAnswerMs));
}

// The tool's objects once its dialog has handled all it was given.
bool Session::Count(HWND dialog, GuiObjectCounts& counts)
{
    const std::optional<GuiObjectCounts> settled = SettledGuiObjects(m_process.hProcess, dialog, kAnswerMs);
    if (!settled)
        return Fail("the dialog did not answer within " + Seconds(kAnswerMs) + " while its objects were counted");
    counts = *settled;
    return true;
}

// The first presses and paints fill Wine's caches, its cache of display DCs
// above all (each a DC, a region and a bitmap: measured up to 24 objects over
// the first message box, 9 more at a later one); the counts start once a whole
// round of the work has left them as they were. Each round takes one of the
// planned presses; what is left is measured, and a session that asked for a
// number of presses in each measured half fails when fewer are left.
bool Session::WarmUp(HWND dialog, int& presses)
{
    if (!Count(dialog, m_report.countsBefore))
        return false;
    for (int round = 0; round < kMaxWarmUpRounds && presses > 0; ++round) {
        for (int i = 0; i < kWarmUpRepaints; ++i) {
            if (!RepaintDialog(dialog))
                return false;
        }
        if (!PressLog(dialog))
            return false;
        --presses;
        ++m_report.warmUpPresses;
        GuiObjectCounts now;
        if (!Count(dialog, now))
            return false;
        const bool same = now.gdi == m_report.countsBefore.gdi && now.user == m_report.countsBefore.user;
        m_report.countsBefore = now;
        if (same && round + 1 >= kMinWarmUpRounds)
            break;
    }
    if (presses / 2 < m_options.measuredPresses)
        return Fail("the warm-up took " + std::to_string(m_report.warmUpPresses) + " of the " +
                    std::to_string(m_options.logPresses) + " log presses and left " + std::to_string(presses / 2) +
                    " for each measured half, fewer than the " + std::to_string(m_options.measuredPresses) +
                    " asked for: plan at least " + std::to_string(kMaxWarmUpRounds + 2 * m_options.measuredPresses) +
                    " presses");
    return true;
}

// Two equal halves: a cache that fills settles in the first, a leak grows in both.
bool Session::Measure(HWND dialog, int presses)
{
    const int firstRepaints = m_options.repaints / 2;
    const int firstPresses = presses / 2;
    for (int i = 0; i < firstRepaints; ++i) {
        if (!RepaintDialog(dialog))
            return false;
    }
    for (int i = 0; i < firstPresses; ++i) {
        if (!PressLog(dialog))
            return false;
    }
    if (!Count(dialog, m_report.countsMiddle))
        return false;
    for (int i = firstRepaints; i < m_options.repaints; ++i) {
        if (!RepaintDialog(dialog))
            return false;
    }
    for (int i = firstPresses; i < presses; ++i) {
        if (!PressLog(dialog))
            return false;
    }
    return Count(dialog, m_report.countsAfter);
}

void Session::Close(HWND dialog)
{
    switch (m_options.closeBy) {
    case CloseBy::ExitButton:
        Click(::GetDlgItem(dialog, IDOK));
        break;
    case CloseBy::Escape:
        PressEscape(dialog, m_process.dwThreadId);
        break;
    case CloseBy::CloseBox:
        // What the title bar's close box sends once clicked.
        ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

SIZE_T PeakWorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(process, &counters, sizeof counters))
        return 0;
    return counters.PeakWorkingSetSize;
}

// The dialog closes, then the process ends; each within its bound.
void Session::AwaitExit(HWND dialog)
{
    static const char* const kHow[] = {"the exit button", "Escape", "the close box"};
    const std::string how = kHow[static_cast<int>(m_options.closeBy)];
    if (!WaitForDestroyed(dialog, kDialogCloseMs)) {
        Fail("the dialog did not close within " + Seconds(kDialogCloseMs) + " of " + how);
        Stop();
        return;
    }
    if (::WaitForSingleObject(m_process.hProcess, kExitMs) != WAIT_OBJECT_0) {
        Fail("the checker did not end within " + Seconds(kExitMs) + " of its dialog closing by " + how);
        Stop();
        return;
    }
    m_report.exitMs = MsSince(m_start);
    m_report.exited = true;
    ::GetExitCodeProcess(m_process.hProcess, &m_report.exitCode);
    m_report.windowsLeft = CountTopLevelWindows(m_process.dwProcessId);
}

void Session::Run()
{
    std::optional<TempDir> temp;
    std::wstring workDir = m_options.workDir;
    if (workDir.empty()) {
        temp.emplace();
        workDir = temp->Path();
    }
    if (!Start(workDir))
        return;

    HWND dialog = AnswerStartUpBoxes();
    if (dialog == nullptr) {
        Stop();
        return;
    }
    ReadDialog(dialog);
    // A dialog that stops answering ends the session at the first bound it
    // misses, each a few seconds.
    int presses = m_options.logPresses;
    const bool worked = WarmUp(dialog, presses) && Measure(dialog, presses);
    const std::wstring log = workDir + L"\\output.log";
    m_report.logWritten = FileExists(log);
    m_report.logBytes = ReadFileBytes(log);
    if (!worked) {
        Stop();
        return;
    }

    if (!m_options.readyFile.empty()) {
        const RECT& r = m_report.windowRect;
        std::ofstream(m_options.readyFile.c_str())
            << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
    }
    if (m_options.readyEvent != nullptr)
        ::SetEvent(m_options.readyEvent);
    if (m_options.endHold != nullptr)
        ::WaitForSingleObject(m_options.endHold, m_options.holdMs);
    else
        ::Sleep(m_options.holdMs);

    m_report.peakWorkingSet = PeakWorkingSet(m_process.hProcess);
    Close(dialog);
    AwaitExit(dialog);
}

} // namespace

DriveReport DriveChecker(const DriveOptions& options)
{
    DriveReport report;
    Session(options, report).Run();
    return report;
}
