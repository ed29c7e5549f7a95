#!/usr/bin/env bash
# Builds the release a player downloads: installs what is missing, builds the
# Release exe in a fresh build folder, signs it when given a key, checks its
# image and writes dist/TarnixChecker-<version>-win64.zip (TarnixChecker.exe,
# README.txt, THIRD-PARTY-NOTICES.txt) and dist/SHA256SUMS.
#
#   bash scripts/release.sh [BUILD_DIR [DIST_DIR]]     (default build-dist, dist)
#
# It wipes BUILD_DIR and DIST_DIR, so it takes only folders it may wipe: new or
# empty ones, ones it made itself before (they carry its mark), or a CMake
# build folder of these sources. Anything else is refused (exit code 2) before
# anything is touched; so is a tree with uncommitted changes to tracked files,
# unless TARNIX_RELEASE_DIRTY=1, which builds a "-dirty" version for a trial.
#
# Signing: TARNIX_SIGN_PKCS12 (a PKCS#12 file with the key and certificate)
# and TARNIX_SIGN_PASSWORD_FILE (a file holding its password) sign the exe
# with Authenticode, SHA-256; TARNIX_SIGN_TIMESTAMP_URL adds a countersignature
# from that RFC 3161 time-stamp server.
#
# Two runs on the same commit give the same bytes, wherever they run: the
# zip's dates and the signing time are the commit's (or $SOURCE_DATE_EPOCH,
# which a source tree without git needs), its order, permissions and
# attributes are fixed. A time-stamp countersignature is the one exception.
set -euo pipefail
repo=$(realpath "$(dirname "$(realpath "$0")")/..")
mark=.tarnix-release
mark_text="Made by Tarnix Checker's scripts/release.sh, which wipes this folder on its next run."

refuse() {
    echo "release: $*" >&2
    exit 2
}

# The folder's absolute path. A symbolic link as the folder itself is not
# followed: what it points to is somebody else's.
folder_path() {
    local given=$1 path parent
    path=$(realpath -m -s -- "$given")
    [ -L "$path" ] && refuse "will not use $given: it is a symbolic link (to $(readlink -- "$path"))"
    parent=$(realpath -m -- "$(dirname -- "$path")")
    printf '%s/%s\n' "${parent%/}" "$(basename -- "$path")"
}

# Whether the command may wipe the folder: it does not exist yet, is empty,
# carries the mark of an earlier run, or is a CMake build folder of this tree.
check_wipeable() {
    local dir=$1
    case "$repo/" in "${dir%/}"/*) refuse "will not use $dir: it holds the sources" ;; esac
    [ -e "$dir" ] || return 0
    [ -d "$dir" ] || refuse "will not use $dir: it is not a folder"
    [ -z "$(ls -A -- "$dir")" ] && return 0
    if [ -f "$dir/$mark" ] && [ ! -L "$dir/$mark" ] && [ "$(head -n 1 -- "$dir/$mark")" = "$mark_text" ]; then
        return 0
    fi
    if [ -f "$dir/CMakeCache.txt" ] && [ ! -L "$dir/CMakeCache.txt" ] &&
        grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$repo" "$dir/CMakeCache.txt"; then
        return 0
    fi
    refuse "will not use $dir: it holds files that this command did not make, and it would wipe them." \
        "Name a new or empty folder, or empty this one yourself."
}

# Empties the folder (or makes it) and marks it as this command's. rm does
# not follow the symbolic links it meets inside.
wipe() {
    local dir=$1
    mkdir -p -- "$dir"
    find "$dir" -mindepth 1 -maxdepth 1 -exec rm -rf -- {} +
    echo "$mark_text" >"$dir/$mark"
}

build=$(folder_path "${1:-$repo/build-dist}")
dist=$(folder_path "${2:-$repo/dist}")
case "$dist/" in "$build/"*) refuse "BUILD_DIR and DIST_DIR must be apart: $dist is inside $build" ;; esac
case "$build/" in "$dist/"*) refuse "BUILD_DIR and DIST_DIR must be apart: $build is inside $dist" ;; esac
check_wipeable "$build"
check_wipeable "$dist"

signing=no
if [ -n "${TARNIX_SIGN_PKCS12:-}${TARNIX_SIGN_PASSWORD_FILE:-}" ]; then
    [ -n "${TARNIX_SIGN_PKCS12:-}" ] && [ -n "${TARNIX_SIGN_PASSWORD_FILE:-}" ] ||
        refuse "signing needs both TARNIX_SIGN_PKCS12 and TARNIX_SIGN_PASSWORD_FILE"
    for file in "$TARNIX_SIGN_PKCS12" "$TARNIX_SIGN_PASSWORD_FILE"; do
        [ -f "$file" ] && [ -r "$file" ] || refuse "cannot read $file for signing"
    done
    signing=yes
fi

cd "$repo"
scripts/install-deps.sh

# Only committed code goes out under a version number, dated by its commit.
suffix=""
if [ -e "$repo/.git" ]; then
    top=$(git -C "$repo" rev-parse --show-toplevel) || refuse "git cannot read the repository in $repo (above)"
    [ "$(realpath "$top")" = "$repo" ] || refuse "$repo is not the top of its git work tree ($top)"
    changed=$(git -C "$repo" status --porcelain --untracked-files=no)
    if [ -n "$changed" ]; then
        [ "${TARNIX_RELEASE_DIRTY:-0}" = 1 ] || refuse "the work tree has uncommitted changes to tracked files:" \
            $'\n'"$changed"$'\n'"Commit them, or set TARNIX_RELEASE_DIRTY=1 for a trial build marked -dirty."
        echo "release: uncommitted changes (TARNIX_RELEASE_DIRTY=1): the version is marked -dirty" >&2
        suffix=-dirty
    fi
    epoch=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct)}
else
    [ -n "${SOURCE_DATE_EPOCH:-}" ] || refuse "$repo has no git metadata to date the release by:" \
        "set SOURCE_DATE_EPOCH to the sources' date in seconds since 1970 (the commit's, for the same bytes)"
    epoch=$SOURCE_DATE_EPOCH
fi
case $epoch in '' | *[!0-9]*) refuse "SOURCE_DATE_EPOCH must be seconds since 1970, not '$epoch'" ;; esac

wipe "$build"
wipe "$dist"
cmake --preset release -B "$build" -DTARNIX_VERSION_SUFFIX="$suffix" >/dev/null
cmake --build "$build" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "release: no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=TarnixChecker-$version$suffix-win64.zip
files=(TarnixChecker.exe README.txt THIRD-PARTY-NOTICES.txt)

stage=$build/stage
mkdir -p "$stage"
if [ $signing = yes ]; then
    sign=(sign -pkcs12 "$TARNIX_SIGN_PKCS12" -readpass "$TARNIX_SIGN_PASSWORD_FILE" -h sha256 -time "$epoch"
        -n "Tarnix Checker")
    [ -n "${TARNIX_SIGN_TIMESTAMP_URL:-}" ] && sign+=(-ts "$TARNIX_SIGN_TIMESTAMP_URL")
    # The password goes by file; osslsigncode's own output names no secret.
    osslsigncode "${sign[@]}" -in "$build/TarnixChecker.exe" -out "$stage/TarnixChecker.exe" >"$build/sign.log" 2>&1 ||
        { cat "$build/sign.log" >&2; echo "release: signing failed" >&2; exit 1; }
else
    cp "$build/TarnixChecker.exe" "$stage/"
fi
cp "$build/release/README.txt" "$build/release/THIRD-PARTY-NOTICES.txt" "$stage/"
sh tests/build/check-pe.sh "$stage/TarnixChecker.exe"
(cd "$stage" && chmod 0644 "${files[@]}" && touch -d "@$epoch" "${files[@]}")
# zip keeps DOS times in local time: one zone for everyone. -X leaves out
# owners and extra time stamps, -D directory entries.
(cd "$stage" && TZ=UTC zip -X -D -q "$dist/$name" "${files[@]}")
(cd "$dist" && sha256sum "$name" >SHA256SUMS)

echo "release: $dist/$name"
if [ $signing = yes ]; then
    echo "release: signed with Authenticode (SHA-256), signing time $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')${TARNIX_SIGN_TIMESTAMP_URL:+, time-stamped by $TARNIX_SIGN_TIMESTAMP_URL}"
else
    echo "release: NOT signed (set TARNIX_SIGN_PKCS12 and TARNIX_SIGN_PASSWORD_FILE to sign)"
fi
cat "$dist/SHA256SUMS"
