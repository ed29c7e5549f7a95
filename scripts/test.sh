#!/usr/bin/env bash
# Installs what is missing, builds the checker and its tests for 32-bit and
# 64-bit Windows, and runs every test of both under Wine on a private Xvfb.
# Where the kernel runs no 32-bit code, the 32-bit programs run under qemu's
# user-mode emulator, registered for this run (scripts/i386-emulation.sh).
# Where even that cannot be, the 32-bit tests that need Wine are skipped,
# each saying so, and the last line says again which step failed.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
# One stream, so that a log of the run has every word where it was said.
exec 2>&1

scripts/install-deps.sh
source scripts/i386-emulation.sh
i386_emulation_down_on_exit
# Where 32-bit programs cannot run even so, each skipped test says why.
i386_emulation_up test || export TARNIX_NO_32BIT_WHY="${i386_note#test: 32-bit programs cannot run here: }"
# The two build folders take about 5 GB once their Wine prefixes are made;
# with less room the run still goes on, but is told why it may fail.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt $((5 * 1024 * 1024)) ]; then
    echo "test: only $((free_kb / 1024)) MB free here; the two build folders and their Wine prefixes take about 5 GB"
fi
for arch in win32 win64; do
    cmake --preset $arch -DTARNIX_EMULATED_TIMEOUT_FACTOR="$(i386_timeout_factor)" >/dev/null
    cmake --build --preset $arch -j"$(nproc)"
done
# Both suites run, whatever the first gives; the command fails if either does.
status=0
for arch in win32 win64; do
    echo "== Tests of the $arch build =="
    scripts/wine-env.sh build-$arch ctest --preset $arch -j2 || status=1
done
if [ "$(i386_support)" = none ]; then
    echo "${i386_note:-test: this machine cannot run 32-bit programs}; so the 32-bit build's Wine tests were skipped"
fi
exit $status
