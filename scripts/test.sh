#!/usr/bin/env bash
# Installs what is missing, builds the checker and its tests, and runs every
# test under Wine on a private Xvfb.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."

scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"
scripts/wine-env.sh build ctest --preset windows -j2
