// Every test program answers as the checker's exe does when a run inside it
// starts it as the diagnostics provider's probe (a test that leaves the
// run's probe seam alone), and then runs no test: the run's own exe is the
// probe, and here that is the test program.
#include <windows.h>

#include "checks/DxDiagProbeMain.h"

namespace {

// Before GoogleTest's main reads the command line.
const bool g_probeStart = [] {
    if (IsDxDiagProbeStart(::GetCommandLineW()))
        RunDxDiagProbe(::GetCommandLineW());
    return false;
}();

} // namespace
