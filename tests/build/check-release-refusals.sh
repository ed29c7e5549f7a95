#!/usr/bin/env bash
# The release command refuses, before it builds or touches anything, every
# folder it may not wipe (a CMake build folder of its own tree among them: only
# its mark lets it wipe a folder with files), a tree with uncommitted changes,
# a tree without git and without SOURCE_DATE_EPOCH, half a signing set-up and a
# key that does not open with its password. Each case runs the command on a
# fresh copy of the sources made a git repository of its own, from a folder of
# its own as a maintainer keeping the key elsewhere would: signing paths are
# relative to it. None gets to a build.
#
#   bash tests/build/check-release-refusals.sh SOURCE_DIR
set -euo pipefail
src=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tree=$tmp/outer/src
mkdir -p "$tree"
tar -C "$src" --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=./out -cf - . | tar -C "$tree" -xf -
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=test -c user.email=test@invalid commit -q -m "sources under test"

fail=0
# run CASE EXPECTED_CODE MESSAGE [ENV=VALUE...] -- ARGS...: runs the command
# and checks its exit code and that its message holds MESSAGE.
run() {
    local name=$1 want=$2 message=$3
    shift 3
    local env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    local code=0
    (cd "$keys" && env -u TARNIX_SIGN_PKCS12 -u TARNIX_SIGN_PASSWORD_FILE -u TARNIX_RELEASE_DIRTY \
        -u SOURCE_DATE_EPOCH "${env[@]}" bash "$tree/scripts/release.sh" "$@") >"$tmp/out" 2>&1 || code=$?
    if [ "$code" != "$want" ] || ! grep -qF -- "$message" "$tmp/out"; then
        echo "FAIL: $name: exit code $code (want $want), said:"
        sed 's/^/    /' "$tmp/out"
        echo "    (want a message with: $message)"
        fail=1
    else
        echo "ok: $name: $(head -n 1 "$tmp/out")"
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

# Folders with what a maintainer keeps there, which must survive.
own=$tmp/own-files
mkdir -p "$own/sub"
echo "notes" >"$own/notes.txt"
echo "more" >"$own/sub/more.txt"
other_build=$tmp/other-tree-build
mkdir -p "$other_build"
echo "CMAKE_HOME_DIRECTORY:INTERNAL=$tmp/elsewhere" >"$other_build/CMakeCache.txt"
ln -s "$own" "$tmp/link-to-own"
this_build=$tmp/this-tree-build
mkdir -p "$this_build/CMakeFiles"
echo "CMAKE_HOME_DIRECTORY:INTERNAL=$tree" >"$this_build/CMakeCache.txt"
echo "object" >"$this_build/CMakeFiles/kept.obj"
before=$(cd "$tmp" && find own-files other-tree-build this-tree-build -printf '%p %s %T@\n' | sort | sha256sum)

# The folder checks come first: these trees are clean.
run "build folder with files of its own" 2 "will not use $own" -- "$own" "$tmp/d1"
run "dist folder with files of its own" 2 "will not use $own" -- "$tmp/b1" "$own"
run "build folder of another tree" 2 "will not use $other_build" -- "$other_build" "$tmp/d1"
run "a symbolic link to a folder" 2 "symbolic link" -- "$tmp/link-to-own" "$tmp/d1"
run "the sources themselves" 2 "holds the sources" -- "$tree" "$tmp/d1"
run "the root folder" 2 "will not use /: it holds the sources" -- / "$tmp/d1"
run "a folder above the sources" 2 "holds the sources" -- "$tmp/outer" "$tmp/d1"
run "dist inside build" 2 "must be apart" -- "$tmp/b1" "$tmp/b1/dist"
run "half a signing set-up" 2 "needs both" TARNIX_SIGN_PKCS12="$tmp/none.p12" -- "$tmp/b1" "$tmp/d1"

# From here on a tracked file is changed, so that a check that lets a case
# through stops at the change instead of building.
echo "an edit" >>"$tree/README.md"
run "uncommitted change" 2 "M README.md" -- "$tmp/b1" "$tmp/d1"
# A CMakeCache.txt naming this tree shows only that CMake once ran there.
run "build folder of this tree, unmarked" 2 "will not use $this_build" -- "$this_build" "$tmp/d1"
# Paths relative to the caller's folder, the password through a pipe: the
# signing checks pass, and the change stops the run.
run "signing inputs relative, password piped" 2 "M README.md" \
    TARNIX_SIGN_PKCS12=signer.p12 TARNIX_SIGN_PASSWORD_FILE=<(cat "$keys/password") -- "$tmp/b1" "$tmp/d1"
run "a wrong password" 2 "does not open with the password" \
    TARNIX_SIGN_PKCS12=signer.p12 TARNIX_SIGN_PASSWORD_FILE=wrong-password -- "$tmp/b1" "$tmp/d1"

# No git at all: the date must come from SOURCE_DATE_EPOCH.
rm -rf "$tree/.git"
run "no git and no date" 2 "set SOURCE_DATE_EPOCH" -- "$tmp/b1" "$tmp/d1"
run "a date that is not a number" 2 "seconds since 1970" SOURCE_DATE_EPOCH=yesterday -- "$tmp/b1" "$tmp/d1"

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

after=$(cd "$tmp" && find own-files other-tree-build this-tree-build -printf '%p %s %T@\n' | sort | sha256sum)
[ "$before" = "$after" ] || { echo "FAIL: a refused run changed a folder it was given"; fail=1; }
for made in b1 d1 b1/dist; do
    [ -e "$tmp/$made" ] && { echo "FAIL: a refused run made $tmp/$made"; fail=1; }
done
[ $fail -eq 0 ] && echo "all refused before any build, nothing touched"
exit $fail
