#!/usr/bin/env bash
# Builds the release a player downloads: installs what is missing, builds the
# 32-bit Release exe of the last commit in a private folder made for this run,
# signs it when given a key, checks its image and publishes
# DIST_DIR/TarnixChecker-<version>-windows-32bit-64bit.zip (TarnixChecker.exe,
# README.txt, THIRD-PARTY-NOTICES.txt) with its line in DIST_DIR/SHA256SUMS.
#
# It deletes nothing it did not make in this run: the build folder is its own
# and goes on every exit, and the zip and SHA256SUMS are written beside their
# final names and renamed into place only once everything has succeeded.
# Other files in DIST_DIR are never touched, and a release that is there
# already is never replaced by other bytes (a -dirty trial may be). See
# docs/release.md for the rules.
set -euo pipefail
repo=$(realpath "$(dirname "$(realpath "$0")")/..")

# What is built, and what the zip's name says of where it runs: the 32-bit
# exe, which runs on 32-bit and 64-bit Windows 7 SP1 or later alike, and
# surveys the Direct3D 9 that a 32-bit game loads.
preset=release-win32
platform=windows-32bit-64bit

usage() {
    cat <<EOF
Usage: bash scripts/release.sh [--keep-build] [DIST_DIR]

Builds the Release exe of the last commit and publishes
DIST_DIR/TarnixChecker-<version>-$platform.zip and its line in DIST_DIR/SHA256SUMS
(DIST_DIR: dist/ of the sources by default). Nothing else in DIST_DIR changes.

  --keep-build  keep the private build folder for a look; its path is printed
  -h, --help    print this and exit

Environment:
  TARNIX_RELEASE_DIRTY=1      build uncommitted changes to tracked files, as
                              a trial marked -dirty
  TARNIX_SIGN_PKCS12          a PKCS#12 file with the code-signing key and
                              certificate, and
  TARNIX_SIGN_PASSWORD_FILE   a file or pipe whose first line is its password:
                              sign the exe (Authenticode, SHA-256)
  TARNIX_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamp server for the signature
  SOURCE_DATE_EPOCH           the release's date, for sources without git

Exit codes: 0 published, 1 failed, 2 refused; nothing is published unless 0.
EOF
}

refuse() {
    echo "release: $*" >&2
    exit 2
}
fail() {
    echo "release: $*" >&2
    exit 1
}
bad_usage() {
    echo "release: $*" >&2
    usage >&2
    exit 2
}

keep_build=no
while [ $# -gt 0 ]; do
    case $1 in
    -h | --help)
        usage
        exit 0
        ;;
    --keep-build) keep_build=yes ;;
    --)
        shift
        break
        ;;
    -?*) bad_usage "unknown option $1" ;;
    *) break ;;
    esac
    shift
done
[ $# -le 1 ] || bad_usage "one DIST_DIR at most, not: $*"

# A path as the caller meant it: relative to the folder the command was
# started from. Links are left as they are (/dev/fd/N is one).
from_caller() {
    case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "${PWD%/}" "$1" ;; esac
}

dist=$(realpath -m -s -- "$(from_caller "${1:-$repo/dist}")")
if [ -e "$dist" ]; then
    [ -d "$dist" ] || refuse "$dist is not a folder"
    [ -w "$dist" ] || refuse "cannot write into $dist"
else
    [ -d "$(dirname -- "$dist")" ] || refuse "cannot make $dist: $(dirname -- "$dist") is not a folder"
    [ -w "$(dirname -- "$dist")" ] || refuse "cannot make $dist: cannot write into $(dirname -- "$dist")"
fi

# The password is read here, once: a pipe gives it only once. It stays in this
# shell's memory and reaches openssl and osslsigncode through a pipe from
# printf, a builtin, so it is on no command line and in no file. A file saved
# on Windows may start with a byte-order mark and end its line with CR LF;
# the signer reads such a file as the password alone, and so does this.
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
    password=${password#$'\xef\xbb\xbf'}
    password=${password%$'\r'}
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
# git reads the caller's repository with their HOME, for their safe.directory
# setting, and writes nothing there: no optional index refresh.
caller_home=()
[ -n "${HOME:-}" ] && caller_home=(HOME="$HOME")
git_env=()
git_repo() {
    fixed "${caller_home[@]}" "${git_env[@]}" git --no-optional-locks -c core.autocrlf=false -c core.eol=lf \
        -c core.attributesFile=/dev/null -C "$repo" "$@"
}

# -legacy lets a key exported with RC2 (by OpenSSL 1.1 or an older Windows) open,
# as osslsigncode opens it. An RSA signature depends on the key and the data
# alone; one by any other kind of key holds a random number, so two signings
# of one exe differ.
key_note=""
if [ $signing = yes ]; then
    said=$(printf '%s\n' "$password" | fixed openssl pkcs12 -legacy -in "$key" -noout -passin stdin 2>&1) ||
        refuse "the key $key does not open with the password in $password_file: $said"
    kind=$(printf '%s\n' "$password" | fixed openssl pkcs12 -legacy -in "$key" -nokeys -clcerts -passin stdin 2>/dev/null |
        fixed openssl x509 -noout -text 2>/dev/null | sed -n 's/^ *Public Key Algorithm: *//p' | head -n 1)
    if [ "$kind" != rsaEncryption ]; then
        key_note="the key is ${kind:-of an unknown kind}, not RSA: its signatures hold a random number,"
        key_note+=" so two signed builds of one commit differ in their signatures (an RSA key's do not)"
        echo "release: note: $key_note" >&2
    fi
fi

# What this run makes, and takes away again on every exit: the private build
# folder (unless kept), files beside the final names not yet renamed into
# place, and DIST_DIR itself when it made it and it stayed empty.
build=""
temps=()
made_dist=""
clean_up() {
    [ ${#temps[@]} -eq 0 ] || rm -f -- "${temps[@]}"
    [ -z "$made_dist" ] || rmdir -- "$made_dist" 2>/dev/null || true
    [ -n "$build" ] || return 0
    if [ $keep_build = yes ]; then
        echo "release: the build folder is kept: $build" >&2
    else
        rm -rf --one-file-system -- "$build"
    fi
}
trap clean_up EXIT
# A signal ends the run with the shell's usual code, through clean_up.
end_on_signals() {
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
end_on_signals

# Only committed code goes out under a version number, dated by its commit.
suffix=""
if [ -e "$repo/.git" ]; then
    top=$(git_repo rev-parse --show-toplevel) || refuse "git cannot read the repository in $repo (above)"
    [ "$(realpath "$top")" = "$repo" ] || refuse "$repo is not the top of its git work tree ($top)"
    changed=$(git_repo status --porcelain --untracked-files=no)
    if [ -n "$changed" ]; then
        [ "${TARNIX_RELEASE_DIRTY:-0}" = 1 ] || refuse "the work tree has uncommitted changes to tracked files:" \
            $'\n'"$changed"$'\n'"Commit them, or set TARNIX_RELEASE_DIRTY=1 for a trial build marked -dirty."
        echo "release: uncommitted changes (TARNIX_RELEASE_DIRTY=1): the version is marked -dirty" >&2
        suffix=-dirty
    fi
    epoch=${SOURCE_DATE_EPOCH:-$(git_repo log -1 --format=%ct)}
else
    [ -n "${SOURCE_DATE_EPOCH:-}" ] || refuse "$repo has no git metadata to date the release by:" \
        "set SOURCE_DATE_EPOCH to the sources' date in seconds since 1970 (the commit's, for the same bytes)"
    epoch=$SOURCE_DATE_EPOCH
fi
case $epoch in '' | *[!0-9]*) refuse "SOURCE_DATE_EPOCH must be seconds since 1970, not '$epoch'" ;; esac

build=$(mktemp -d -t tarnix-release.XXXXXX)
source=$build/source
binary=$build/cmake
stage=$build/stage
mkdir "$build/home" "$source" "$stage"
# A home of its own, so that no tool reads the caller's settings from theirs.
fixed_env+=(HOME="$build/home" SOURCE_DATE_EPOCH="$epoch")

# The copy of the commit that is built. git writes it from a repository of
# this run's, which borrows the caller's objects and has no configuration,
# no attributes file and no hooks of its own, with the system's configuration
# and attributes switched off: only the commit's own .gitattributes apply. A
# trial's tracked files are staged into a private index, and their objects
# go into that repository too: the caller's index and objects stay as they are.
if [ -e "$repo/.git" ]; then
    scratch=$build/git
    fixed GIT_CONFIG_NOSYSTEM=1 git init -q --bare --template= "$scratch"
    git_repo rev-parse --path-format=absolute --git-path objects >"$scratch/objects/info/alternates"
    commit=$(git_repo rev-parse --verify 'HEAD^{commit}')
    if [ -n "$suffix" ]; then
        cp -- "$(git_repo rev-parse --path-format=absolute --git-path index)" "$build/index"
        git_env=(GIT_INDEX_FILE="$build/index" GIT_OBJECT_DIRECTORY="$scratch/objects")
        git_repo add -u
        commit=$(git_repo write-tree)
        git_env=()
    fi
    fixed GIT_CONFIG_NOSYSTEM=1 GIT_ATTR_NOSYSTEM=1 git --git-dir="$scratch" archive --format=tar "$commit" |
        fixed tar -x --no-same-owner -C "$source"
else
    source=$repo
fi

# The release's name, known before anything is built: the version as
# CMakeLists.txt gives it (CMake's own reading is compared after configuring).
version=$(sed -n 's/^project(TarnixChecker VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no version in project(TarnixChecker VERSION ...) of $source/CMakeLists.txt"
name=TarnixChecker-$version$suffix-$platform.zip
files=(TarnixChecker.exe README.txt THIRD-PARTY-NOTICES.txt)
release_file=$dist/$name
sums=$dist/SHA256SUMS

# Whether the zip $1 could be this release byte for byte: it holds the
# release's files in its order, each dated as this run dates them (zip rounds
# an odd second up; either way is taken, so that this never turns away the
# same bytes). A zip from another commit or date fails it before any build.
dated_as_this_release() {
    local listing even want
    listing=$(fixed unzip -Z -T "$1" 2>/dev/null | awk '$1 ~ /^-/ && NF == 8 {print $7, $8}') || return 1
    for even in $((epoch / 2 * 2)) $(((epoch + 1) / 2 * 2)); do
        want=$(for file in "${files[@]}"; do echo "$(date -u -d "@$even" +%Y%m%d.%H%M%S) $file"; done)
        [ "$listing" = "$want" ] && return 0
    done
    return 1
}
never_replaced="a release is never replaced by other bytes: raise the version in CMakeLists.txt for a new one"
for file in "$release_file" "$sums"; do
    [ ! -L "$file" ] && { [ ! -e "$file" ] || [ -f "$file" ]; } || refuse "will not replace $file: it is not a plain file"
done
if [ -z "$suffix" ] && [ -e "$release_file" ] && ! dated_as_this_release "$release_file"; then
    refuse "$release_file is there already with other bytes (not this commit's files and date): $never_replaced"
fi

(cd "$source" && fixed cmake --preset "$preset" -B "$binary" -DTARNIX_VERSION_SUFFIX="$suffix" >/dev/null)
fixed cmake --build "$binary" -j"$(nproc)"
built=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$binary/CMakeCache.txt")
[ "$built" = "$version" ] || fail "CMake built version '$built', but CMakeLists.txt reads $version here"

if [ $signing = yes ]; then
    sign=(sign -pkcs12 "$key" -readpass /dev/stdin -h sha256 -time "$epoch" -n "Tarnix Checker")
    # The time-stamp request is the one thing that leaves the machine: the
    # caller's proxy settings reach it, and nothing else does.
    proxy=()
    if [ -n "${TARNIX_SIGN_TIMESTAMP_URL:-}" ]; then
        sign+=(-ts "$TARNIX_SIGN_TIMESTAMP_URL")
        for variable in http_proxy HTTP_PROXY https_proxy HTTPS_PROXY no_proxy NO_PROXY; do
            [ -z "${!variable:-}" ] || proxy+=("$variable=${!variable}")
        done
    fi
    # osslsigncode's own output names no secret.
    printf '%s\n' "$password" |
        fixed "${proxy[@]}" osslsigncode "${sign[@]}" -in "$binary/TarnixChecker.exe" -out "$stage/TarnixChecker.exe" \
            >"$build/sign.log" 2>&1 ||
        { cat "$build/sign.log" >&2; fail "signing failed"; }
else
    cp "$binary/TarnixChecker.exe" "$stage/"
fi
cp "$binary/release/README.txt" "$binary/release/THIRD-PARTY-NOTICES.txt" "$stage/"
fixed sh "$source/tests/build/check-pe.sh" "$stage/TarnixChecker.exe"
(cd "$stage" && chmod 0644 "${files[@]}" && touch -d "@$epoch" "${files[@]}")
# zip keeps DOS times in local time, here UTC. -X leaves out owners and extra
# time stamps, -D directory entries.
(cd "$stage" && fixed zip -X -D -q "$build/$name" "${files[@]}")
hash=$(sha256sum <"$build/$name")
hash=${hash%% *}

# Publishing. One run at a time in DIST_DIR, so that two never lose each
# other's line of SHA256SUMS; the lock is on the folder itself and leaves no file.
if [ ! -d "$dist" ]; then
    mkdir -- "$dist"
    made_dist=$dist
fi
exec {lock}<"$dist"
flock "$lock"
same=no
if [ -e "$release_file" ]; then
    if cmp -s -- "$build/$name" "$release_file"; then
        same=yes
    elif [ -z "$suffix" ]; then
        refuse "$release_file is there already with other bytes: $never_replaced"
    fi
fi
# SHA256SUMS keeps every other release's line as it is; this one's line is
# replaced in place or added. It never lists another SHA-256 for a release.
listed=""
[ ! -e "$sums" ] || listed=$(awk -v n="$name" 'substr($0, 67) == n {print substr($0, 1, 64)}' "$sums")
if [ -z "$suffix" ] && [ -n "$listed" ] && printf '%s\n' "$listed" | grep -q -v -x -e "$hash"; then
    refuse "$sums lists $name with another SHA-256 than this build's $hash: $never_replaced"
fi
{ [ ! -e "$sums" ] || cat -- "$sums"; } |
    awk -v n="$name" -v line="$hash  $name" '
        substr($0, 67) == n { if (!done) print line; done = 1; next }
        { print }
        END { if (!done) print line }' >"$build/SHA256SUMS"

# Each changed file is written beside its final name, then the two are
# renamed into place one after the other, with no signal taken between them.
staged_zip=""
staged_sums=""
if [ $same = no ]; then
    staged_zip=$(mktemp -- "$dist/.$name.XXXXXX")
    temps+=("$staged_zip")
    cp -- "$build/$name" "$staged_zip"
fi
if ! cmp -s -- "$build/SHA256SUMS" "$sums"; then
    staged_sums=$(mktemp -- "$dist/.SHA256SUMS.XXXXXX")
    temps+=("$staged_sums")
    cp -- "$build/SHA256SUMS" "$staged_sums"
fi
if [ ${#temps[@]} -gt 0 ]; then
    chmod 0644 -- "${temps[@]}"
    sync -- "${temps[@]}"
fi
trap '' HUP INT TERM
[ -z "$staged_zip" ] || mv -f -T -- "$staged_zip" "$release_file"
[ -z "$staged_sums" ] || mv -f -T -- "$staged_sums" "$sums"
temps=()
made_dist=""
end_on_signals

if [ $same = yes ]; then
    echo "release: $release_file (there already with these bytes, left as it was)"
else
    echo "release: $release_file"
fi
if [ $signing = yes ]; then
    echo "release: signed with Authenticode (SHA-256), signing time $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')${TARNIX_SIGN_TIMESTAMP_URL:+, time-stamped by $TARNIX_SIGN_TIMESTAMP_URL}"
    [ -z "$key_note" ] || echo "release: note: $key_note"
else
    echo "release: NOT signed (set TARNIX_SIGN_PKCS12 and TARNIX_SIGN_PASSWORD_FILE to sign)"
fi
echo "$hash  $name"
