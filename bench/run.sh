#!/usr/bin/env bash
# The start-up benchmark, for the 32-bit and the 64-bit build: builds the
# release exe and the benchmark's own programs of each in
# build-bench-win32/ and build-bench-win64/, then measures under Wine, on a
# private Xvfb with the 1280x1024 virtual desktop:
#   simple  start -> main dialog visible, the start-up question answered No at once
#   full    the same, answered Yes (the six game-mode trials run)
#   floor   tarnix_floor of the same build: Direct3DCreate9 and the
#           diagnostics provider's Initialize only, start -> that work done
#   peer    Wine's dxdiag /t of the same width, start -> exit with its report written
# plus the peak working set of the checker and of the floor, and the size of
# TarnixChecker.exe. Each figure is the median of the measured runs after one
# warm-up round.
#
#   bench/run.sh [RUNS]      RUNS measured rounds, at least 5 (default 7)
#
# Prints a Markdown table per build (also left in build-bench-*/bench/results.md)
# and the raw runs' folders. On a machine that cannot run 32-bit programs the
# 32-bit build is not measured, and the last lines say so. Exit code: 0 all
# targets met, 3 a target missed, 1 a run failed or a build did not go through.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
repo=$PWD
runs=${1:-7}
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 5 ]; then
    echo "usage: bench/run.sh [RUNS]   (RUNS >= 5, default 7)" >&2
    exit 2
fi

scripts/install-deps.sh
source scripts/i386-emulation.sh
status=0
not_measured=""
for arch in win32 win64; do
    if [ $arch = win32 ]; then
        # Under an emulator the times would be the emulator's, not the exe's.
        case $(i386_support) in
        none)
            not_measured="the 32-bit build: this machine cannot run 32-bit programs (no Wine 32-bit half, or a kernel without 32-bit emulation)"
            continue
            ;;
        emulated*)
            not_measured="the 32-bit build: 32-bit programs run here under an emulator (binfmt_misc entry $(i386_support | cut -d' ' -f2)), whose times are not the exe's"
            continue
            ;;
        esac
    fi
    build=$(bench/build.sh $arch)
    out="$build/bench/runs"

    rm -rf "$out"
    mkdir -p "$out"
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    scripts/wine-env.sh "$build" "$repo/bench/measure.sh" "$build" "$runs" "$out"
    code=0
    bench/report.sh "$build" "$runs" "$load_before" || code=$?
    echo
    # A failed run outweighs a missed target.
    if [ $code -eq 1 ] || [ $status -eq 1 ]; then status=1; elif [ $code -ne 0 ]; then status=$code; fi
done
[ -z "$not_measured" ] || echo "Not measured: $not_measured."
exit $status
