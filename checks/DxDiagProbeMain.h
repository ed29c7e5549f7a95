#pragma once

#include <windows.h>

#include "checks/DirectXVersionDetector.h"

// The checker's exe started as the diagnostics provider's probe: the other
// half of DxDiagProbe (checks/DxDiagProbe.h).
//
// The tool is described as one thread and no command line. The probe departs
// from both on purpose: the provider gathers every display, sound and input
// driver's information by loading their libraries into the process that asks,
// and a broken driver's code can crash that process or hang it inside a
// library's start-up code with the loader lock held. A thread contains a wait
// but neither of those; only a process boundary does. So the provider is
// asked in a process of its own, the checker's own exe started again with one
// internal argument that nobody else passes, and the checker itself still
// takes no options.

// Whether the command line asks for a probe: its first argument is the
// internal one, with or without what must follow it.
bool IsDxDiagProbeStart(const wchar_t* commandLine);

// The answer pipe the command line names, once it is seen to be the write end
// of a pipe; null for anything else (nothing after the argument, a malformed
// number, a handle that is no pipe of ours).
HANDLE DxDiagProbeAnswerPipe(const wchar_t* commandLine);

// Writes the answer, whole, to the pipe; false when it could not.
bool WriteDxDiagProbeAnswer(HANDLE pipe, const DxDiagAnswer& answer);

// Runs the probe and ends the process; never returns. Search and error mode
// first; then, with a valid answer pipe, a thread that ends the probe a little
// after the checker's bound whatever happens, and asks the provider through
// `sources` exactly as CDirectXVersionDetector::QueryDxDiagVersion does and
// writes its answer. Anything wrong with the argument ends it at once,
// quietly, having asked nothing.
[[noreturn]] void RunDxDiagProbe(const wchar_t* commandLine, const DirectXVersionSources& sources = {});
