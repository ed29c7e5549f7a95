#!/usr/bin/env bash
# Builds what the benchmark runs for one architecture (win32 or win64): the
# product in Release, the driver, the floor and the launcher, in
# build-bench-ARCH/ without the test tree, and prints that folder.
#
#   bench/build.sh ARCH
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
case ${1:-} in win32 | win64) ;; *) echo "usage: bench/build.sh win32|win64" >&2; exit 2 ;; esac
build="$PWD/build-bench-$1"
cmake --preset "$1" -B "$build" -DTARNIX_BUILD_BENCH=ON -DTARNIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target TarnixChecker tarnix_drive tarnix_floor tarnix_launch >/dev/null
echo "$build"
