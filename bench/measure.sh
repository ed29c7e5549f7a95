#!/usr/bin/env bash
# The benchmark's runs, inside scripts/wine-env.sh (prefix, display and a warm
# wineserver are set up). bench/run.sh calls it; it only records, one file per
# figure, and leaves the arithmetic to run.sh.
#
#   bench/measure.sh BUILD_DIR RUNS OUT_DIR
#
# Round 0 is the warm-up and rounds 1..RUNS are measured. Each round runs the
# programs one after the other, so that a change of load on the machine
# falls on all of them alike rather than on one figure.
set -euo pipefail
build=$(realpath "$1")
runs=$2
out=$(realpath "$3")

# Programs started from inside Wine take Windows paths; the prefix maps / to Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

drive="$build/tools/tarnix_drive.exe"
launch="$build/bench/tarnix_launch.exe"
checker="$build/TarnixChecker.exe"
floor_exe=$(winpath "$build/bench/tarnix_floor.exe")
# Started by the launcher of the same width: a 32-bit launcher's system32 is
# the 32-bit one (syswow64), so each build meets the peer of its own width.
peer_exe='C:\windows\system32\dxdiag.exe'
peer_report="$out/dxdiag.txt"

# A player who reads the question for 2 s before answering, with the system's
# diagnostics provider and with it switched off (the file route then decides
# at once): what the provider still costs once the answer is given.
think_ms=2000
no_provider="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}dxdiagn=d"
think_figures="simple-think full-think simple-think-noprov full-think-noprov"

for figure in simple full floor floor-self peer probe load $think_figures; do
    : >"$out/$figure.txt"
done

# Appends one run's "key: value" lines to a figure's file, tagged with the round.
record() {
    local figure=$1 round=$2 file=$3
    sed -e 's/\r$//' -e "s/^/round $round: /" "$file" >>"$out/$figure.txt"
}

for round in $(seq 0 "$runs"); do
    echo "round $round: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/load.txt"

    wine "$drive" --checker "$checker" --answer no >"$out/run.txt" 2>"$out/run.err" || true
    record simple "$round" "$out/run.txt"

    wine "$drive" --checker "$checker" --answer yes >"$out/run.txt" 2>"$out/run.err" || true
    record full "$round" "$out/run.txt"

    for figure in $think_figures; do
        answer=no
        [ "${figure#full}" = "$figure" ] || answer=yes
        overrides=$WINEDLLOVERRIDES
        [ "${figure%-noprov}" = "$figure" ] || overrides=$no_provider
        WINEDLLOVERRIDES=$overrides wine "$drive" --checker "$checker" --answer $answer --think $think_ms \
            >"$out/run.txt" 2>"$out/run.err" || true
        record "$figure" "$round" "$out/run.txt"
    done

    rm -f "$out/floor-run.txt"
    wine "$launch" --done-event TarnixFloorDone "$floor_exe" "$(winpath "$out/floor-run.txt")" TarnixFloorDone \
        >"$out/run.txt" 2>"$out/run.err" || true
    record floor "$round" "$out/run.txt"
    [ -f "$out/floor-run.txt" ] && record floor-self "$round" "$out/floor-run.txt"

    # The checker started as its own diagnostics probe, as a run starts it:
    # from its start to its answer. Only an exe that has one answers.
    wine "$launch" --timeout 40000 --probe "$(winpath "$checker")" >"$out/run.txt" 2>"$out/run.err" || true
    record probe "$round" "$out/run.txt"

    rm -f "$peer_report"
    wine "$launch" "$peer_exe" /t "$(winpath "$peer_report")" >"$out/run.txt" 2>"$out/run.err" || true
    record peer "$round" "$out/run.txt"
    if [ -s "$peer_report" ]; then
        echo "round $round: report: written" >>"$out/peer.txt"
    else
        echo "round $round: report: missing" >>"$out/peer.txt"
    fi
done
echo "after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/load.txt"
rm -f "$out/run.txt" "$out/run.err" "$out/floor-run.txt"
