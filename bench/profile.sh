#!/usr/bin/env bash
# Where a start's time goes: runs the checker (answered No), the floor and the
# peer under Wine's +timestamp trace channels and splits each start into its
# phases (bench/phases.awk), median of RUNS traced runs after a warm-up. Builds
# what bench/run.sh builds, for ARCH (win32, the default, or win64), in
# build-bench-ARCH/.
#
#   bench/profile.sh [RUNS [ARCH]]      (default 5 win32)
#
# The traces cost a little time of their own; the phases are for comparing
# with each other, the benchmark's figures come from bench/run.sh.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
repo=$PWD
runs=${1:-5}
arch=${2:-win32}
build=$(bench/build.sh "$arch")
out="$build/bench/profile"

rm -rf "$out"
mkdir -p "$out"

# Runs inside wine-env.sh: round 0 warms up, untraced.
trace_runs() {
    local channels=+pid,+timestamp,+loaddll,+process,+dialog,+msgbox,+d3d9,+dxdiag
    local floor_exe="Z:${build//\//\\}\\bench\\tarnix_floor.exe"
    local round debug
    for round in $(seq 0 "$runs"); do
        debug=$([ "$round" -eq 0 ] && echo -all || echo "$channels")
        WINEDEBUG=$debug wine "$build/tools/tarnix_drive.exe" --checker "$build/TarnixChecker.exe" --answer no \
            >"$out/checker-$round.txt" 2>"$out/checker-$round.trace" || true
        WINEDEBUG=$debug wine "$build/bench/tarnix_launch.exe" --done-event TarnixFloorDone "$floor_exe" \
            NUL TarnixFloorDone >"$out/floor-$round.txt" 2>"$out/floor-$round.trace" || true
        WINEDEBUG=$debug wine "$build/bench/tarnix_launch.exe" 'C:\windows\system32\dxdiag.exe' /t \
            "Z:${out//\//\\}\\dxdiag.txt" >"$out/peer-$round.txt" 2>"$out/peer-$round.trace" || true
    done
}
export -f trace_runs
export build out runs
scripts/wine-env.sh "$build" bash -c trace_runs

# One traced run's phases, PROGRAM and the key of its end in the run's output.
phases_of() {
    local program=$1 key=$2 stem=$3
    local end_ms
    end_ms=$(awk -v key="$key:" '$1 == key { print $2 }' "$stem.txt" | tr -d '\r')
    awk -v program="$program" -v end_ms="${end_ms:--1}" -f bench/phases.awk "$stem.trace"
}

# Median per phase over the traced rounds, phases in the order of the run.
summarise() {
    local name=$1 program=$2 key=$3
    for round in $(seq 1 "$runs"); do
        phases_of "$program" "$key" "$out/$name-$round"
    done | awk -F'\t' '
        !($1 in n) { order[++count] = $1 }
        { n[$1]++; v[$1, n[$1]] = $2 }
        END {
            for (i = 1; i <= count; i++) {
                p = order[i]
                m = n[p]
                for (a = 1; a <= m; a++) s[a] = v[p, a] + 0
                for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (s[b] < s[a]) { x = s[a]; s[a] = s[b]; s[b] = x }
                med = (m % 2) ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
                printf "| %s | %.0f ms |\n", p, med
            }
        }'
}

echo "Load average (1, 5, 15 min) after the traced runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "Checker, answered No (median of $runs traced runs):"
echo
echo "| phase | median |"
echo "|---|---|"
summarise checker TarnixChecker.exe time.dialog_ms
echo
echo "Floor (median of $runs traced runs):"
echo
echo "| phase | median |"
echo "|---|---|"
summarise floor tarnix_floor.exe time.done_ms
echo
echo "Peer, wine dxdiag /t (median of $runs traced runs):"
echo
echo "| phase | median |"
echo "|---|---|"
summarise peer dxdiag.exe time.exit_ms
echo
echo "Traces: $out"
