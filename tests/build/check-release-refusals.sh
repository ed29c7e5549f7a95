#!/usr/bin/env bash
# The release command refuses, before it builds or touches anything, every
# folder it may not wipe, a tree with uncommitted changes, a tree without git
# and without SOURCE_DATE_EPOCH, and half a signing set-up; and it accepts a
# CMake build folder of its own tree. Each case runs the command on a fresh
# copy of the sources made a git repository of its own; none gets to a build.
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
    env -u TARNIX_SIGN_PKCS12 -u TARNIX_SIGN_PASSWORD_FILE -u TARNIX_RELEASE_DIRTY -u SOURCE_DATE_EPOCH \
        "${env[@]}" bash "$tree/scripts/release.sh" "$@" >"$tmp/out" 2>&1 || code=$?
    if [ "$code" != "$want" ] || ! grep -qF -- "$message" "$tmp/out"; then
        echo "FAIL: $name: exit code $code (want $want), said:"
        sed 's/^/    /' "$tmp/out"
        echo "    (want a message with: $message)"
        fail=1
    else
        echo "ok: $name: $(head -n 1 "$tmp/out")"
    fi
}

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
run "a folder above the sources" 2 "holds the sources" -- "$tmp/outer" "$tmp/d1"
run "dist inside build" 2 "must be apart" -- "$tmp/b1" "$tmp/b1/dist"
run "half a signing set-up" 2 "needs both" TARNIX_SIGN_PKCS12="$tmp/none.p12" -- "$tmp/b1" "$tmp/d1"

# A tracked file changed: refused, naming it, with this tree's build folder
# accepted on the way (the refusal is about the change, not the folder).
echo "an edit" >>"$tree/README.md"
run "uncommitted change" 2 "M README.md" -- "$this_build" "$tmp/d1"

# No git at all: the date must come from SOURCE_DATE_EPOCH.
rm -rf "$tree/.git"
run "no git and no date" 2 "set SOURCE_DATE_EPOCH" -- "$tmp/b1" "$tmp/d1"
run "a date that is not a number" 2 "seconds since 1970" SOURCE_DATE_EPOCH=yesterday -- "$tmp/b1" "$tmp/d1"

after=$(cd "$tmp" && find own-files other-tree-build this-tree-build -printf '%p %s %T@\n' | sort | sha256sum)
[ "$before" = "$after" ] || { echo "FAIL: a refused run changed a folder it was given"; fail=1; }
for made in b1 d1 b1/dist; do
    [ -e "$tmp/$made" ] && { echo "FAIL: a refused run made $tmp/$made"; fail=1; }
done
[ $fail -eq 0 ] && echo "all refused before any build, nothing touched"
exit $fail
