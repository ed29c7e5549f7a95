#!/usr/bin/env bash
# Builds the release a player downloads: installs what is missing, builds the
# Release exe in a fresh build folder, checks its image and writes
# dist/TarnixChecker-<version>-win64.zip (TarnixChecker.exe and README.txt)
# and dist/SHA256SUMS.
#
#   bash scripts/release.sh [BUILD_DIR [DIST_DIR]]     (default build-dist, dist)
#
# Two runs on the same commit give the same bytes, wherever they run: the zip's
# dates are the commit's (or $SOURCE_DATE_EPOCH, where there is no git), its
# order, permissions and attributes are fixed.
set -euo pipefail
repo=$(realpath "$(dirname "$(realpath "$0")")/..")
build=$(realpath -m "${1:-$repo/build-dist}")
dist=$(realpath -m "${2:-$repo/dist}")
cd "$repo"
# The build folder is wiped: never the sources or a folder that holds them.
case "$repo/" in
"${build%/}"/*) echo "release: will not wipe $build, it holds the sources" >&2; exit 1 ;;
esac

scripts/install-deps.sh
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct)}

rm -rf "$build"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
exe=$build/TarnixChecker.exe
sh tests/build/check-pe.sh "$exe"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "release: no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=TarnixChecker-$version-win64.zip

stage=$build/stage
mkdir -p "$stage" "$dist"
cp "$exe" "$build/release/README.txt" "$stage/"
chmod 0644 "$stage/TarnixChecker.exe" "$stage/README.txt"
touch -d "@$epoch" "$stage/TarnixChecker.exe" "$stage/README.txt"
rm -f "$dist/$name" "$dist/SHA256SUMS"
# zip keeps DOS times in local time: one zone for everyone. -X leaves out
# owners and extra time stamps, -D directory entries.
(cd "$stage" && TZ=UTC zip -X -D -q "$dist/$name" TarnixChecker.exe README.txt)
(cd "$dist" && sha256sum "$name" >SHA256SUMS)

echo "release: $dist/$name"
cat "$dist/SHA256SUMS"
