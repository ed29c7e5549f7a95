#pragma once

#include <windows.h>

#include <string>

#include "framework/Handle.h"

// The probe program of the tests' own (TestProbe.cpp), which a run starts in
// place of the checker's exe through its probe seam. It takes the checker's
// internal argument as the checker's exe does, and does what the test names
// in the environment variable kTestProbeVariable, inherited from the test:
// "MODE NAME", NAME prefixing the names of the events it shares with the
// test (TestProbeNames).
inline constexpr wchar_t kTestProbeVariable[] = L"TARNIX_TEST_PROBE";
inline constexpr wchar_t kTestProbeExe[] = L"dx_test_probe.exe";

// The events and the mutex shared by one test and its probe, named for the
// test's process and a counter, so that tests running at once never meet.
struct TestProbeNames {
    std::wstring prefix;
    std::wstring Began() const { return prefix + L"-began"; }       // the provider's Initialize began
    std::wstring Returned() const { return prefix + L"-returned"; } // it is about to return
    std::wstring Go() const { return prefix + L"-go"; }             // the test lets it go on
    std::wstring Answered() const { return prefix + L"-answered"; } // answer-on-go has written

};

// Modes:
//   fake-late     the fake provider's Initialize begins, waits for Go (up to
//                 20 s) and answers 9.0c half a second later
//   fake-fails    its Initialize fails at once
//   fake-never    its Initialize never returns
//   answer        writes 9.0b at once, not through a provider
//   answer-on-go  writes 9.0c once Go is set (or after 20 s), then sets Answered
//   garbage       writes a whole message's length of bytes that are none
//   short         writes the first half of a message
//   silent        ends without writing
//   priority      writes its own priority class as the major version
TestProbeNames NewTestProbeNames();

// The full path of the probe program built beside the test.
std::wstring TestProbePath();

// Names `mode` for the probes the next runs start.
void SetTestProbe(const std::wstring& mode, const TestProbeNames& names);

// A manual-reset event shared by name with the probe: set once, seen by
// every later wait.
class NamedSignal {
public:
    explicit NamedSignal(const std::wstring& name) : m_event(::CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    void Set() { ::SetEvent(m_event.get()); }
    bool WaitFor(DWORD ms) const { return ::WaitForSingleObject(m_event.get(), ms) == WAIT_OBJECT_0; }
    bool IsSet() const { return WaitFor(0); }

private:
    CHandle m_event;
};

// The tests' probes this process started that still run after waiting up to
// `ms` for them to end, by process id; empty when none.
std::string ProbesLeft(DWORD ms);
