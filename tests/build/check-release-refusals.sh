#!/usr/bin/env bash
# The release command's refusals and failures leave everything as it was: it
# refuses arguments it does not take, an output folder it cannot use, a tree
# with uncommitted changes, a tree without git and without SOURCE_DATE_EPOCH,
# half a signing set-up, a key that does not open with its password and a
# release of this version that is there already with other bytes; and a run
# whose build fails keeps the key and the last good release that sit in its
# output folder, and takes its own build folder away.
#
# Each case runs the command on a copy of the sources made a git repository of
# its own, from a folder of its own as a maintainer keeping the key elsewhere
# would: signing paths are relative to it. The copy's CMakeLists.txt stops
# CMake at once, so that no case builds: one that gets past the checks fails
# there, in a second, and says so.
#
#   bash tests/build/check-release-refusals.sh SOURCE_DIR
set -euo pipefail
src=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tree=$tmp/outer/src
mkdir -p "$tree"
tar -C "$src" --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=./out -cf - . | tar -C "$tree" -xf -
# A version of the fixture's own, and a build that stops at its first line.
version=7.8.9
sed -i -e "s/^project(TarnixChecker VERSION [0-9.]*/project(TarnixChecker VERSION $version/" \
    -e '1a message(FATAL_ERROR "no build in the refusal test")' "$tree/CMakeLists.txt"
grep -q "^project(TarnixChecker VERSION $version " "$tree/CMakeLists.txt" || { echo "FAIL: cannot set the version"; exit 1; }
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=test -c user.email=test@invalid commit -q -m "sources under test"
date=$(git -C "$tree" log -1 --format=%ct)
# The command's private build folders go here, to be seen gone.
export TMPDIR=$tmp/tmpdir
mkdir "$TMPDIR"

fail=0
# run CASE EXPECTED_CODE MESSAGES [ENV=VALUE...] -- ARGS...: runs the command
# and checks its exit code and that its output holds each line of MESSAGES.
run() {
    local name=$1 want=$2 messages=$3 message missing=""
    shift 3
    local env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    local code=0
    (cd "$keys" && env -u TARNIX_SIGN_PKCS12 -u TARNIX_SIGN_PASSWORD_FILE -u TARNIX_RELEASE_DIRTY \
        -u SOURCE_DATE_EPOCH "${env[@]}" bash "$tree/scripts/release.sh" "$@") >"$tmp/out" 2>&1 || code=$?
    while IFS= read -r message; do
        grep -qF -- "$message" "$tmp/out" || missing+="    (want a message with: $message)"$'\n'
    done <<<"$messages"
    if [ "$code" != "$want" ] || [ -n "$missing" ]; then
        echo "FAIL: $name: exit code $code (want $want), said:"
        sed 's/^/    /' "$tmp/out"
        printf '%s' "$missing"
        fail=1
    else
        echo "ok: $name: $(grep -m 1 -v '^Installing' "$tmp/out")"
    fi
}

# A throw-away key and self-signed certificate, with its password and a wrong one.
keys=$tmp/keys
(
    umask 077
    mkdir "$keys"
    openssl rand -hex 24 >"$keys/password"
    echo "not the password" >"$keys/wrong-password"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$keys/key.pem" \
        -out "$keys/cert.pem" -days 7 -subj "/CN=Tarnix Checker throw-away test signer" 2>/dev/null
    openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -out "$keys/signer.p12" \
        -passout "file:$keys/password"
)

# An output folder as a maintainer keeps it: the last good release with its
# SHA256SUMS, notes, and the signing key with its password saved on Windows
# (a byte-order mark, CR LF). All of it must survive every run.
published=$tmp/published
mkdir "$published"
echo "the exe of 7.8.8" >"$tmp/TarnixChecker.exe"
(cd "$tmp" && zip -q -X "$published/TarnixChecker-7.8.8-windows-32bit-64bit.zip" TarnixChecker.exe)
(cd "$published" && sha256sum TarnixChecker-7.8.8-windows-32bit-64bit.zip >SHA256SUMS)
echo "notes" >"$published/notes.txt"
cp "$keys/signer.p12" "$published/"
printf '\xef\xbb\xbf%s\r\n' "$(cat "$keys/password")" >"$published/password.txt"
# A release of this version, built from an earlier commit: its files' dates
# show that its bytes are not this commit's.
released=$tmp/released
mkdir -p "$released" "$tmp/earlier"
for file in TarnixChecker.exe README.txt THIRD-PARTY-NOTICES.txt; do
    echo "$file of the earlier commit" >"$tmp/earlier/$file"
    touch -d "@$((date - 86400))" "$tmp/earlier/$file"
done
(cd "$tmp/earlier" && TZ=UTC zip -q -X -D "$released/TarnixChecker-$version-windows-32bit-64bit.zip" \
    TarnixChecker.exe README.txt THIRD-PARTY-NOTICES.txt)
echo "a file" >"$tmp/a-file"
# Every file with its size, time, mode and bytes; every folder and link by name.
snapshot() {
    (cd "$tmp" && find outer published released a-file \( -type f -printf '%p %s %T@ %m\n' -exec sha256sum {} + \) \
        -o -printf '%p %y\n' | sort)
}
before=$(snapshot)

run "--help" 0 "Usage: bash scripts/release.sh" -- --help
run "an unknown option" 2 $'unknown option --build-dir\nUsage:' -- --build-dir "$tmp/b1"
run "an extra argument" 2 $'one DIST_DIR at most\nUsage:' -- "$tmp/b1" "$tmp/d1"
run "a file as the output folder" 2 "$tmp/a-file is not a folder" -- "$tmp/a-file"
run "an output folder in none" 2 "$tmp/none is not a folder" -- "$tmp/none/d1"
run "half a signing set-up" 2 "needs both" TARNIX_SIGN_PKCS12="$tmp/none.p12" -- "$tmp/d1"
run "a wrong password" 2 "does not open with the password" \
    TARNIX_SIGN_PKCS12=signer.p12 TARNIX_SIGN_PASSWORD_FILE=wrong-password -- "$tmp/d1"
run "this version released from another commit" 2 \
    "$released/TarnixChecker-$version-windows-32bit-64bit.zip is there already with other bytes" -- "$released"
# The build fails; the key, its password and the release beside them stay,
# and the key, not RSA, is named as such.
run "a failed build beside the key and the last release" 1 \
    $'no build in the refusal test\nnot RSA' \
    TARNIX_SIGN_PKCS12=../published/signer.p12 TARNIX_SIGN_PASSWORD_FILE=../published/password.txt -- "$published"
leftover=$(ls -A "$TMPDIR")
[ -z "$leftover" ] || { echo "FAIL: a failed run left in TMPDIR: $leftover"; fail=1; }
run "a failed build, its folder kept" 1 "the build folder is kept: $TMPDIR/tarnix-release." -- --keep-build "$tmp/d1"
kept=$(sed -n 's/^release: the build folder is kept: //p' "$tmp/out")
[ -n "$kept" ] && [ -d "$kept/source" ] || { echo "FAIL: the kept build folder '$kept' is not there"; fail=1; }

# A tracked file changed, and set back as it was, time and all, afterwards.
cp -p "$tree/README.md" "$tmp/README.md"
echo "an edit" >>"$tree/README.md"
run "uncommitted change" 2 "M README.md" -- "$tmp/d1"
# Paths relative to the caller's folder, the password through a pipe: the
# signing checks pass, and the change stops the run.
run "signing inputs relative, password piped" 2 "M README.md" \
    TARNIX_SIGN_PKCS12=signer.p12 TARNIX_SIGN_PASSWORD_FILE=<(cat "$keys/password") -- "$tmp/d1"
# A trial takes the change without writing to the repository.
run "a trial's failed build" 1 $'marked -dirty\nno build in the refusal test' TARNIX_RELEASE_DIRTY=1 -- "$tmp/d1"
cp -p "$tmp/README.md" "$tree/README.md"

# No git at all: the date must come from SOURCE_DATE_EPOCH.
mv "$tree/.git" "$tmp/git-aside"
run "no git and no date" 2 "set SOURCE_DATE_EPOCH" -- "$tmp/d1"
run "a date that is not a number" 2 "seconds since 1970" SOURCE_DATE_EPOCH=yesterday -- "$tmp/d1"
mv "$tmp/git-aside" "$tree/.git"

# The notices stop the release on a linked file they cannot trace to its
# package, here one of two archives in the linker's map.
mkdir "$tmp/map"
{
    echo "Archive member included to satisfy reference by file (symbol)"
    echo "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)(_chkstk_ms.o)"
    echo "$tmp/map/gone/libgone.a(gone.o)"
    echo "Memory Configuration"
} >"$tmp/map/map"
if bash "$tree/release/make-notices.sh" "$tmp/map/map" "$tree/release/notice-libraries.txt" "$tmp/map/notices" \
    >"$tmp/out" 2>&1 || ! grep -qF "$tmp/map/gone/libgone.a" "$tmp/out"; then
    echo "FAIL: the notices did not stop on $tmp/map/gone/libgone.a, they said:"
    sed 's/^/    /' "$tmp/out"
    fail=1
else
    echo "ok: notices of a missing library: $(head -n 1 "$tmp/out")"
fi

# Nothing that was there changed, the git repository included; nothing was
# made but the kept build folder.
after=$(snapshot)
[ "$before" = "$after" ] || {
    echo "FAIL: a run changed files that were there:"
    diff <(echo "$before") <(echo "$after") | sed 's/^/    /'
    fail=1
}
for made in d1 b1 none; do
    [ -e "$tmp/$made" ] && { echo "FAIL: a run made $tmp/$made"; fail=1; }
done
[ "$(ls -A "$TMPDIR")" = "$(basename -- "$kept")" ] || { echo "FAIL: TMPDIR holds: $(ls -A "$TMPDIR")"; fail=1; }
[ $fail -eq 0 ] && echo "all refused or failed, nothing changed, nothing left but the kept build folder"
exit $fail
