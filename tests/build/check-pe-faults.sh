#!/bin/sh
# The image checks of check-pe.sh against faults made in a copy of the built
# exe, for its machine: it passes the exe, and each fault fails it with its
# own complaint. A header field is changed in place, as a linker without the
# flag would have left it.
#   check-pe-faults.sh EXE
set -u
here=$(dirname "$0")
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

out=$(sh "$here/check-pe.sh" "$exe") || { echo "FAIL: the exe itself fails:"; echo "$out"; failed=1; }

# Little-endian numbers in the file: read N bytes at OFFSET, write VALUE.
read_le() { od -An -tu"$2" -j"$1" -N"$2" "$3" | tr -d ' '; }
write_le() {
    bytes=""
    value=$3
    for _ in $(seq 1 "$2"); do
        bytes="$bytes$(printf '\\%03o' $((value & 255)))"
        value=$((value >> 8))
    done
    printf "$bytes" | dd of="$4" bs=1 seek="$1" conv=notrunc status=none
}

optional=$(($(read_le 60 4 "$exe") + 24))
magic=$(read_le "$optional" 2 "$exe")
dll_characteristics=$((optional + 70))
case $magic in
267) directories=$((optional + 96)) ;;  # PE32
523) directories=$((optional + 112)) ;; # PE32+
*) echo "FAIL: $exe is not a PE image (magic $magic)"; exit 1 ;;
esac
relocations_size=$((directories + 5 * 8 + 4))

# fault NAME OFFSET SIZE NEW-VALUE COMPLAINT: the copy with the field at
# OFFSET set to NEW-VALUE fails the check, which says COMPLAINT.
fault() {
    cp "$exe" "$work/bad.exe"
    write_le "$2" "$3" "$4" "$work/bad.exe"
    if cmp -s "$exe" "$work/bad.exe"; then
        echo "FAIL: $1: the edit changed nothing"
        failed=1
    elif out=$(sh "$here/check-pe.sh" "$work/bad.exe"); then
        echo "FAIL: $1: passes the check"
        failed=1
    elif ! echo "$out" | grep -qF "$5"; then
        echo "FAIL: $1: the check does not say '$5' but:"
        echo "$out"
        failed=1
    else
        echo "ok: $1"
    fi
}
# One DllCharacteristics bit cleared.
without() {
    chars=$(read_le "$dll_characteristics" 2 "$exe")
    fault "without $1" "$dll_characteristics" 2 $((chars & ~$2)) "$3"
}
without DYNAMIC_BASE 0x40 "lacks DYNAMIC_BASE"
without NX_COMPAT 0x100 "lacks NX_COMPAT"
if [ "$magic" = 267 ]; then
    without NO_SEH 0x400 "neither a SafeSEH table nor the NO_SEH flag"
else
    without HIGH_ENTROPY_VA 0x20 "lacks HIGH_ENTROPY_VA"
fi
fault "relocations stripped" "$relocations_size" 4 0 "no relocations"
exit $failed
