// tarnix_drive: runs TarnixChecker.exe once or more, as a person would, and
// prints what it saw, one "key: value" line each (UTF-8). Meant for looking at
// a run by hand and for timing runs (start to dialog, start to exit).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/support/Text.h"
#include "tests/support/WinePath.h"
#include "tools/CheckerDriver.h"

namespace {

// The defaults quoted here repeat the initial values in DriveOptions and that of runs in wmain, so
// a change to one of them has to be made here too. The exit codes are the return values of wmain.
const char kUsage[] = "usage: tarnix_drive --checker PATH [options]\n"
                      "  --answer yes|no          answer to the start-up question (default no)\n"
                      "  --think MS               leave the question up MS milliseconds before answering (default 0)\n"
                      "  --log N                  presses of the log button, each confirmed (default 1)\n"
                      "  --repaint N              repaints between the two GDI/USER object counts (default 0)\n"
                      "  --measure N              log presses that each half of the counted work must keep after\n"
                      "                           the warm-up, which takes 2 to 6; fewer fail the run (default 0)\n"
                      "  --close exit|escape|closebox   how the dialog is closed (default exit)\n"
                      "  --hold MS                keep the dialog open MS milliseconds before closing (default 0)\n"
                      "  --ready-file PATH        write the dialog's screen rectangle there once it was read\n"
                      "  --workdir DIR            the checker's current directory (default: a fresh temporary folder)\n"
                      "  --runs N                 run the session N times (default 1)\n"
                      "  --timeout MS             longest wait for the dialog to show (default 60000); every other\n"
                      "                           wait, for a box, an answer, a paint, the close, the end, has a\n"
                      "                           bound of seconds\n"
                      "Exit code: 0 when every run went through and the checker ended by itself with exit code 0,\n"
                      "1 when one did not, 2 for a bad command line.\n";

// Line feeds and other control characters shown as \n or \xNN, so each value stays on its line.
std::string Escaped(const std::string& text)
{
    std::string out;
    // The bytes are read as unsigned char because a byte of 0x80 or more, as in every non-ASCII
    // UTF-8 character, would be negative in a signed char and pass for a control character below
    // 0x20.
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            // Doubling the backslash keeps the output unambiguous: a line feed prints as \n, while
            // a backslash followed by the letter n prints as \\n.
            out += "\\\\";
        } else if (c < 0x20) {
            // The escape takes four characters and a terminator, since c is below 0x20 here: a tab
            // becomes \x09.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Text(const std::wstring& text)
{
    return Escaped(Utf8(text));
}

void Print(const char* key, const std::string& value)
{
    std::printf("%s: %s\n", key, value.c_str());
}

// Joins the ids without spaces: IDYES and IDNO give "6,7", and an empty list gives an empty
// string.
std::string ButtonList(const std::vector<int>& ids)
{
    std::string out;
    for (int id : ids) {
        if (!out.empty())
            out += ',';
        out += std::to_string(id);
    }
    return out;
}

void PrintBox(const char* key, const MessageBoxInfo& box)
{
    Print(key, "caption=\"" + Text(box.caption) + "\" text=\"" + Text(box.text) +
                   "\" buttons=" + ButtonList(box.buttons) + " pressed=" + std::to_string(box.pressed));
}

// Every key is printed even after a failed session, so fields that were not reached show their
// initial values, such as -1.000000 for a time. The startup_box, row and log_box lines repeat once
// per element and are missing when there is none.
void PrintReport(const DriveReport& r)
{
    Print("failure", r.failure.empty() ? "none" : r.failure);
    Print("time.first_box_ms", std::to_string(r.firstBoxMs));
    Print("time.answered_ms", std::to_string(r.answeredMs));
    Print("time.dialog_ms", std::to_string(r.dialogMs));
    Print("time.exit_ms", std::to_string(r.exitMs));
    for (const MessageBoxInfo& box : r.startupBoxes)
        PrintBox("startup_box", box);
    Print("title", Text(r.title));
    const RECT& w = r.windowRect;
    Print("window", std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.right) + " " +
                        std::to_string(w.bottom));
    Print("client", std::to_string(r.clientSize.cx) + "x" + std::to_string(r.clientSize.cy));
    for (size_t i = 0; i < r.rows.size(); ++i)
        Print(("row." + std::to_string(i)).c_str(), '"' + Text(r.rows[i].label) + "\" \"" + Text(r.rows[i].value) +
                                                        "\" mark=" + std::to_string(r.rows[i].mark));
    Print("verdict", Text(r.verdict));
    Print("cancel_button_visible", r.cancelButtonVisible ? "yes" : "no");
    for (const MessageBoxInfo& box : r.logBoxes)
        PrintBox("log_box", box);
    Print("log.written", r.logWritten ? "yes" : "no");
    Print("log.bytes", std::to_string(r.logBytes.size()));
    // The label is taken from the first count alone and stands for all the counts on the next
    // lines.
    const char* source = r.countsBefore.fromSystem ? "GetGuiResources" : "census";
    Print("warm_up_presses", std::to_string(r.warmUpPresses));
    // The middle count tells a steady leak from a single late allocation: 50 -> 60 -> 70 grows in
    // both halves, 50 -> 60 -> 60 in the first only.
    Print("gdi", std::to_string(r.countsBefore.gdi) + " -> " + std::to_string(r.countsMiddle.gdi) + " -> " +
                     std::to_string(r.countsAfter.gdi) + " (" + source + ")");
    Print("user",
          std::to_string(r.countsBefore.user) + " -> " + std::to_string(r.countsAfter.user) + " (" + source + ")");
    // The division rounds down to whole KB; 0 also stands for a size that could not be read.
    Print("memory.peak_working_set_kb", std::to_string(r.peakWorkingSet / 1024));
    Print("exited", r.exited ? "yes" : "no");
    // An exit code that was not filled in prints as 259 (STILL_ACTIVE), so it has meaning only
    // together with the exited line.
    Print("exit_code", std::to_string(r.exitCode));
    Print("windows_left", std::to_string(r.windowsLeft));
}

// Accepts a decimal number only if it fills the whole text: "12x" stops at the x, an empty text
// moves end nowhere, and "-1" fails the sign test. A number too large for long arrives from wcstol
// as LONG_MAX and passes. The value in out is meaningful only on true.
bool ParseCount(const wchar_t* text, long& out)
{
    wchar_t* end = nullptr;
    out = std::wcstol(text, &end, 10);
    return end != text && *end == L'\0' && out >= 0;
}

// Options come in name and value pairs, and a repeated one overwrites the earlier. On false,
// options may already be partly filled, which does no harm as wmain then prints the usage and
// ends.
bool Parse(int argc, wchar_t** argv, DriveOptions& options, long& runs)
{
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (i + 1 >= argc)
            return false;
        // Takes the next argument as the value whatever it looks like, and moves i past it so that
        // the loop goes on at the next name.
        const wchar_t* value = argv[++i];
        long n = 0;
        if (arg == L"--checker") {
            options.checker = value;
        } else if (arg == L"--answer") {
            if (std::wstring(value) != L"yes" && std::wstring(value) != L"no")
                return false;
            options.answer = std::wstring(value) == L"yes" ? IDYES : IDNO;
        } else if (arg == L"--close") {
            const std::wstring how = value;
            if (how == L"exit")
                options.closeBy = CloseBy::ExitButton;
            else if (how == L"escape")
                options.closeBy = CloseBy::Escape;
            else if (how == L"closebox")
                options.closeBy = CloseBy::CloseBox;
            else
                return false;
        } else if (arg == L"--ready-file") {
            options.readyFile = value;
        } else if (arg == L"--workdir") {
            options.workDir = WindowsPath(value);
        } else if (!ParseCount(value, n)) {
            // The order of the chain matters: options with a text value must be tested above this
            // call, numeric ones below it, where n already holds the number. An unknown name ends
            // here if its value is no number, otherwise in the last branch.
            return false;
        } else if (arg == L"--log") {
            options.logPresses = static_cast<int>(n);
        } else if (arg == L"--repaint") {
            options.repaints = static_cast<int>(n);
        } else if (arg == L"--measure") {
            options.measuredPresses = static_cast<int>(n);
        } else if (arg == L"--hold") {
            options.holdMs = static_cast<DWORD>(n);
        } else if (arg == L"--think") {
            options.thinkMs = static_cast<DWORD>(n);
        } else if (arg == L"--runs") {
            runs = n;
        } else if (arg == L"--timeout") {
            options.timeoutMs = static_cast<DWORD>(n);
        } else {
            return false;
        }
    }
    // The checker's path is the only option without a usable default; a command line without
    // arguments fails here.
    return !options.checker.empty();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    DriveOptions options;
    long runs = 1;
    if (!Parse(argc, argv, options, runs)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    options.readyFile = WindowsPath(options.readyFile);
    bool allWent = true;
    // A failed run does not stop the later ones. With --runs 0 nothing is started and the exit
    // code is 0.
    for (long run = 1; run <= runs; ++run) {
        Print("run", std::to_string(run));
        const DriveReport report = DriveChecker(options);
        PrintReport(report);
        // Redirected output is buffered, so the flush puts each report out before the message on
        // stderr below and before the next run, which may take long.
        std::fflush(stdout);
        // A checker that crashed after its dialog closed has still ended:
        // only its exit code tells.
        const bool cleanEnd = report.exited && report.exitCode == 0;
        if (report.exited && report.exitCode != 0)
            std::fprintf(stderr, "tarnix_drive: run %ld: the checker ended with exit code 0x%lx\n", run,
                         static_cast<unsigned long>(report.exitCode));
        // One failed run keeps this false for good. A checker that did not exit counts as failed
        // too, though the message above covers only a nonzero exit code.
        allWent = allWent && report.failure.empty() && cleanEnd;
    }
    return allWent ? 0 : 1;
}
