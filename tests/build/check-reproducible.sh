#!/usr/bin/env bash
# Two release builds of the same sources, from copies in different folders and
# one after the other, must give byte-identical exes and zips, and no build
# folder may show in the exe.
#
#   bash tests/build/check-reproducible.sh SOURCE_DIR
set -euo pipefail
src=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The copies have no git of their own: both take the dates of the source's commit.
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

# Different lengths, so that a path written anywhere shifts every byte after it.
copies=(a "second-copy-with-a-longer-path")
for copy in "${copies[@]}"; do
    mkdir -p "$tmp/$copy/src"
    tar -C "$src" --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=./out -cf - . |
        tar -C "$tmp/$copy/src" -xf -
    bash "$tmp/$copy/src/scripts/release.sh" "$tmp/$copy/build" "$tmp/$copy/dist" >"$tmp/$copy.log" 2>&1 ||
        { cat "$tmp/$copy.log"; echo "FAIL: the release build in $copy failed"; exit 1; }
done

first=$tmp/${copies[0]}
second=$tmp/${copies[1]}
fail=0
cmp "$first/build/TarnixChecker.exe" "$second/build/TarnixChecker.exe" || { echo "FAIL: the exes differ"; fail=1; }
zip=$(cd "$first/dist" && ls TarnixChecker-*-win64.zip)
cmp "$first/dist/$zip" "$second/dist/$zip" || { echo "FAIL: the zips differ"; fail=1; }
cmp "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" || { echo "FAIL: SHA256SUMS differ"; fail=1; }
for copy in "${copies[@]}"; do
    if grep -a -F -q -e "$tmp" -e "$src" "$tmp/$copy/build/TarnixChecker.exe"; then
        echo "FAIL: a build or source folder shows in the exe"
        fail=1
    fi
done
[ $fail -eq 0 ] && echo "identical: TarnixChecker.exe and $zip ($(stat -c %s "$first/dist/$zip") bytes)"
cat "$first/dist/SHA256SUMS"
exit $fail
