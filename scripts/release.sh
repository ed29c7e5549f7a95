#!/usr/bin/env bash
# Builds the release a player downloads: installs what is missing, builds the
# Release exe of the last commit in a fresh build folder, signs it when given a
# key, checks its image and writes dist/TarnixChecker-<version>-win64.zip
# (TarnixChecker.exe, README.txt, THIRD-PARTY-NOTICES.txt) and dist/SHA256SUMS.
#
#   bash scripts/release.sh [BUILD_DIR [DIST_DIR]]     (default build-dist, dist)
#
# It wipes BUILD_DIR and DIST_DIR, so it takes only folders it may wipe: new or
# empty ones, or ones it made itself before (they carry its mark). Anything
# else is refused (exit code 2) before anything is touched; so is a tree with
# uncommitted changes to tracked files, unless TARNIX_RELEASE_DIRTY=1, which
# builds a "-dirty" version of the tracked files as they stand, for a trial.
# Untracked and ignored files never reach a build: it builds a copy of the
# commit, made by git inside BUILD_DIR.
#
# Signing: TARNIX_SIGN_PKCS12 (a PKCS#12 file with the key and certificate)
# and TARNIX_SIGN_PASSWORD_FILE (a file, pipe or FIFO whose first line is its
# password), both relative to the caller's folder, sign the exe with
# Authenticode, SHA-256; TARNIX_SIGN_TIMESTAMP_URL adds a countersignature
# from that RFC 3161 time-stamp server.
#
# Two runs on the same commit give the same bytes, wherever they run and
# whatever the caller's environment: the build, the notices, the signing and
# the zip run in a fixed one; the zip's dates and the signing time are the
# commit's (or $SOURCE_DATE_EPOCH, which a source tree without git needs), its
# order, permissions and attributes are fixed. A time-stamp countersignature
# is the one exception.
set -euo pipefail
repo=$(realpath "$(dirname "$(realpath "$0")")/..")
mark=.tarnix-release
mark_text="Made by Tarnix Checker's scripts/release.sh, which wipes this folder on its next run."

refuse() {
    echo "release: $*" >&2
    exit 2
}

# A path as the caller meant it: relative to the folder the command was
# started from. Links are left as they are (/dev/fd/N is one).
from_caller() {
    case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "${PWD%/}" "$1" ;; esac
}

# The folder's absolute path. A symbolic link as the folder itself is not
# followed: what it points to is somebody else's.
folder_path() {
    local given=$1 path parent
    path=$(realpath -m -s -- "$given")
    [ "$path" = / ] && { echo /; return; }
    [ -L "$path" ] && refuse "will not use $given: it is a symbolic link (to $(readlink -- "$path"))"
    parent=$(realpath -m -- "$(dirname -- "$path")")
    printf '%s/%s\n' "${parent%/}" "$(basename -- "$path")"
}

# Whether the command may wipe the folder: it does not exist yet, is empty, or
# carries the mark of an earlier run. Nothing else: a CMakeCache.txt shows only
# that CMake once ran there, beside whatever else its owner keeps.
check_wipeable() {
    local dir=$1 above=${1%/}
    case "$repo/" in "$above"/*) refuse "will not use $dir: it holds the sources" ;; esac
    [ -e "$dir" ] || return 0
    [ -d "$dir" ] || refuse "will not use $dir: it is not a folder"
    [ -z "$(ls -A -- "$dir")" ] && return 0
    if [ -f "$dir/$mark" ] && [ ! -L "$dir/$mark" ] && [ "$(head -n 1 -- "$dir/$mark")" = "$mark_text" ]; then
        return 0
    fi
    refuse "will not use $dir: it holds files that this command did not make, and it would wipe them." \
        "Name a new or empty folder, or empty this one yourself."
}

# Empties the folder (or makes it) and marks it as this command's. find
# deletes links, not what they point to, and stays on the folder's file
# system: a file system mounted inside is left alone (and stops the run).
wipe() {
    local dir=$1
    mkdir -p -- "$dir"
    find "$dir" -xdev -mindepth 1 -delete || { echo "release: could not empty $dir" >&2; exit 1; }
    echo "$mark_text" >"$dir/$mark"
}

build=$(folder_path "${1:-$repo/build-dist}")
dist=$(folder_path "${2:-$repo/dist}")
case "$dist/" in "$build/"*) refuse "BUILD_DIR and DIST_DIR must be apart: $dist is inside $build" ;; esac
case "$build/" in "$dist/"*) refuse "BUILD_DIR and DIST_DIR must be apart: $build is inside $dist" ;; esac
check_wipeable "$build"
check_wipeable "$dist"

# The password is read here, once: a pipe gives it only once. It stays in this
# shell's memory and reaches openssl and osslsigncode through a pipe from
# printf, a builtin, so it is on no command line and in no file.
signing=no
password=""
if [ -n "${TARNIX_SIGN_PKCS12:-}${TARNIX_SIGN_PASSWORD_FILE:-}" ]; then
    [ -n "${TARNIX_SIGN_PKCS12:-}" ] && [ -n "${TARNIX_SIGN_PASSWORD_FILE:-}" ] ||
        refuse "signing needs both TARNIX_SIGN_PKCS12 and TARNIX_SIGN_PASSWORD_FILE"
    key=$(from_caller "$TARNIX_SIGN_PKCS12")
    password_file=$(from_caller "$TARNIX_SIGN_PASSWORD_FILE")
    [ -f "$key" ] && [ -r "$key" ] || refuse "cannot read the key $key (TARNIX_SIGN_PKCS12) for signing"
    [ -e "$password_file" ] && [ ! -d "$password_file" ] && [ -r "$password_file" ] ||
        refuse "cannot read the password from $password_file (TARNIX_SIGN_PASSWORD_FILE)"
    IFS= read -r password <"$password_file" || [ -n "$password" ] ||
        refuse "no password in $password_file (TARNIX_SIGN_PASSWORD_FILE)"
    signing=yes
fi

cd "$repo"
# apt may need the caller's environment (a proxy, say): the fixed one below
# starts after it.
scripts/install-deps.sh

# Everything that makes bytes runs with this environment and no other: none of
# the caller's variables that zip (ZIPOPT), CMake and the compilers (CFLAGS,
# CXXFLAGS, LDFLAGS, RCFLAGS, ...) read, one time zone, locale and umask.
umask 022
fixed_env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 TZ=UTC)
fixed() {
    env -i "${fixed_env[@]}" "$@"
}
# git keeps the caller's HOME for their safe.directory setting; no line-end
# conversion or attribute of theirs may change the files it gives out.
caller_home=()
[ -n "${HOME:-}" ] && caller_home=(HOME="$HOME")
git_repo() {
    fixed "${caller_home[@]}" git -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null \
        -C "$repo" "$@"
}

# -legacy lets a key exported with RC2 (by OpenSSL 1.1 or an older Windows) open,
# as osslsigncode opens it.
if [ $signing = yes ]; then
    said=$(printf '%s\n' "$password" | fixed openssl pkcs12 -legacy -in "$key" -noout -passin stdin 2>&1) ||
        refuse "the key $key does not open with the password in $password_file: $said"
fi

# Only committed code goes out under a version number, dated by its commit.
suffix=""
source=$repo
if [ -e "$repo/.git" ]; then
    top=$(git_repo rev-parse --show-toplevel) || refuse "git cannot read the repository in $repo (above)"
    [ "$(realpath "$top")" = "$repo" ] || refuse "$repo is not the top of its git work tree ($top)"
    changed=$(git_repo status --porcelain --untracked-files=no)
    commit=HEAD
    if [ -n "$changed" ]; then
        [ "${TARNIX_RELEASE_DIRTY:-0}" = 1 ] || refuse "the work tree has uncommitted changes to tracked files:" \
            $'\n'"$changed"$'\n'"Commit them, or set TARNIX_RELEASE_DIRTY=1 for a trial build marked -dirty."
        echo "release: uncommitted changes (TARNIX_RELEASE_DIRTY=1): the version is marked -dirty" >&2
        suffix=-dirty
        # The tracked files as they stand, staged or not, as a commit that no
        # branch, tag or stash names: the work tree and the index stay as they are.
        commit=$(git_repo stash create)
        [ -n "$commit" ] || commit=HEAD
    fi
    epoch=${SOURCE_DATE_EPOCH:-$(git_repo log -1 --format=%ct)}
    source=$build/source
else
    [ -n "${SOURCE_DATE_EPOCH:-}" ] || refuse "$repo has no git metadata to date the release by:" \
        "set SOURCE_DATE_EPOCH to the sources' date in seconds since 1970 (the commit's, for the same bytes)"
    epoch=$SOURCE_DATE_EPOCH
fi
case $epoch in '' | *[!0-9]*) refuse "SOURCE_DATE_EPOCH must be seconds since 1970, not '$epoch'" ;; esac

wipe "$build"
wipe "$dist"
# A home of its own, so that no tool reads the caller's settings from theirs.
mkdir "$build/home"
fixed_env+=(HOME="$build/home" SOURCE_DATE_EPOCH="$epoch")
if [ "$source" != "$repo" ]; then
    mkdir "$source"
    git_repo archive --format=tar "$commit" | fixed tar -x --no-same-owner -C "$source"
fi
(cd "$source" && fixed cmake --preset release-win64 -B "$build" -DTARNIX_VERSION_SUFFIX="$suffix" >/dev/null)
fixed cmake --build "$build" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "release: no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=TarnixChecker-$version$suffix-win64.zip
files=(TarnixChecker.exe README.txt THIRD-PARTY-NOTICES.txt)

stage=$build/stage
mkdir -p "$stage"
if [ $signing = yes ]; then
    sign=(sign -pkcs12 "$key" -readpass /dev/stdin -h sha256 -time "$epoch" -n "Tarnix Checker")
    [ -n "${TARNIX_SIGN_TIMESTAMP_URL:-}" ] && sign+=(-ts "$TARNIX_SIGN_TIMESTAMP_URL")
    # osslsigncode's own output names no secret.
    printf '%s\n' "$password" |
        fixed osslsigncode "${sign[@]}" -in "$build/TarnixChecker.exe" -out "$stage/TarnixChecker.exe" \
            >"$build/sign.log" 2>&1 ||
        { cat "$build/sign.log" >&2; echo "release: signing failed" >&2; exit 1; }
else
    cp "$build/TarnixChecker.exe" "$stage/"
fi
cp "$build/release/README.txt" "$build/release/THIRD-PARTY-NOTICES.txt" "$stage/"
fixed sh "$source/tests/build/check-pe.sh" "$stage/TarnixChecker.exe"
(cd "$stage" && chmod 0644 "${files[@]}" && touch -d "@$epoch" "${files[@]}")
# zip keeps DOS times in local time, here UTC. -X leaves out owners and extra
# time stamps, -D directory entries.
(cd "$stage" && fixed zip -X -D -q "$dist/$name" "${files[@]}")
(cd "$dist" && sha256sum "$name" >SHA256SUMS)

echo "release: $dist/$name"
if [ $signing = yes ]; then
    echo "release: signed with Authenticode (SHA-256), signing time $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')${TARNIX_SIGN_TIMESTAMP_URL:+, time-stamped by $TARNIX_SIGN_TIMESTAMP_URL}"
else
    echo "release: NOT signed (set TARNIX_SIGN_PKCS12 and TARNIX_SIGN_PASSWORD_FILE to sign)"
fi
cat "$dist/SHA256SUMS"
