# Splits one traced run (WINEDEBUG=+pid,+timestamp,+loaddll,+process,+dialog,
# +d3d9,+dxdiag) into the phases of a start, in milliseconds.
#
#   awk -v program=TarnixChecker.exe -v end_ms=N -f bench/phases.awk TRACE
#
# end_ms is the run's own figure from the CreateProcess call (the driver's
# start -> dialog visible, the floor's start -> work done, the peer's start ->
# exit); the last phase
# runs up to it. Knows the checker, the floor and the peer (dxdiag). Prints "phase<TAB>ms" lines in the order of the run.
# Lines look like "2878.797:012c:0130:trace:process:CreateProcessInternalW ...".
function at(line) { return substr(line, 1, index(line, ":") - 1) * 1000 }
function pid(line) { split(line, f, ":"); return f[2] }
function tid(line) { split(line, f, ":"); return f[3] }
function mark(name, line) { if (!(name in t)) t[name] = at(line) }

index($0, "CreateProcessInternalW app") && index($0, program) { mark("create", $0) }
index($0, "loaddll:build_module Loaded") && index($0, program "\" at") { mark("exe", $0); me = pid($0) }
me != "" && pid($0) == me {
    if (index($0, "DIALOG_ParseTemplate32 DIALOGEX")) { mark("dialog", $0); if (ui == "") ui = tid($0) }
    # The provider creates Direct3D objects of its own; only the program's count.
    if (!("provider" in t) && index($0, "Direct3DCreate9 sdk_version")) mark("d3d", $0)
    if (!("provider" in t) && index($0, "Direct3DCreate9 Created d3d9 object")) mark("d3d_done", $0)
    if (index($0, "MSGBOX_OnInit")) mark("box", $0)
    if ("box" in t && index($0, "dialog:EndDialog")) mark("answered", $0)
    # The checker's own Direct3D object, released on the dialog's thread; the
    # provider's, on its thread of its own, do not count.
    if ("d3d_done" in t && tid($0) == ui && index($0, "d3d9_Release") && index($0, "refcount to 0")) mark("survey_done", $0)
    if (index($0, "IDxDiagProviderImpl_Initialize")) mark("provider", $0)
    if ("provider" in t && (index($0, "IDxDiagProviderImpl_GetRootContainer") || index($0, "IDxDiagProviderImpl_Release"))) mark("provider_done", $0)
}

function phase(name, from, to) {
    if ((from in t) && (to in t)) printf "%s\t%.0f\n", name, t[to] - t[from]
}
END {
    if (!("create" in t) || !("exe" in t)) { print "trace incomplete: no start of " program > "/dev/stderr"; exit 1 }
    t["end"] = t["create"] + end_ms
    phase("CreateProcess -> exe mapped", "create", "exe")
    if ("dialog" in t) {
        # The checker.
        phase("exe mapped -> main dialog created (libraries, C runtime, InitInstance)", "exe", "dialog")
        phase("main dialog and controls, OnInitDialog -> Direct3DCreate9", "dialog", "d3d")
        phase("Direct3DCreate9", "d3d", "d3d_done")
        phase("Direct3DCreate9 returned -> question box created", "d3d_done", "box")
        phase("question box up until answered", "box", "answered")
        # The provider works on a thread of its own beside the question; the
        # run waits for it after the answer only when it is not done by then.
        phase("  (beside it: provider Initialize)", "provider", "provider_done")
        survey_start = "answered"
        if (("provider_done" in t) && ("answered" in t) && t["provider_done"] > t["answered"]) {
            phase("answered -> provider done (the run waits for it)", "answered", "provider_done")
            survey_start = "provider_done"
        }
        phase("adapter survey", survey_start, "survey_done")
        phase("version from the provider's answer, result table, dialog shown", "survey_done", "end")
    } else if ("d3d" in t) {
        # The floor.
        phase("exe mapped -> Direct3DCreate9 (libraries, C runtime)", "exe", "d3d")
        phase("Direct3DCreate9", "d3d", "d3d_done")
        phase("Direct3DCreate9 returned -> provider Initialize (release, COM)", "d3d_done", "provider")
        phase("provider Initialize", "provider", "provider_done")
        phase("provider released, COM left", "provider_done", "end")
    } else {
        # The peer.
        phase("exe mapped -> provider Initialize (libraries, program start)", "exe", "provider")
        phase("provider Initialize", "provider", "provider_done")
        phase("containers read, report written, exit", "provider_done", "end")
    }
    printf "total\t%.0f\n", end_ms
}
