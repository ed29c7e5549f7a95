#!/bin/sh
# Every compile of the checker's resource script in this build, the exe's
# and each test program's, waits on every file that the script takes in (the
# generated manifest and version header among them): an incremental build
# then never leaves a program with resources older than their sources.
# Reads the build's own graph, as Ninja keeps it.
#   check-resource-inputs.sh BUILD_DIR INPUT...
set -u
build=$1
shift
objects=$(ninja -C "$build" -t targets all | sed -n 's/^\([^:]*TarnixChecker\.rc\.res\): .*/\1/p')
count=$(echo "$objects" | grep -c .)
# The exe's and at least one test program's.
[ "$count" -ge 2 ] || { echo "FAIL: found $count compiles of TarnixChecker.rc in $build"; exit 1; }
failed=0
for object in $objects; do
    # The implicit inputs ("| path"), relative to the build folder where
    # they lie in it.
    inputs=$(ninja -C "$build" -t query "$object" | sed -n 's/^ *| //p' | while read -r path; do
        case $path in /*) echo "$path" ;; *) echo "$build/$path" ;; esac
    done)
    for input; do
        printf '%s\n' "$inputs" | grep -qxF "$input" || {
            echo "FAIL: $object does not wait on $input"
            failed=1
        }
    done
done
[ $failed = 1 ] || echo "ok: $count compiles of TarnixChecker.rc wait on all $# of its inputs"
exit $failed
