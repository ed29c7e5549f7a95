#!/usr/bin/env bash
# Installs what is missing, builds the checker and opens it under Wine.
#
# With $DISPLAY set, the checker opens there (inside Wine's virtual desktop)
# and writes output.log into the folder this script was started from.
# Without a display it runs on a private Xvfb and plays it through as a person
# would: answers the start-up question with Yes, presses the log button, closes
# the tool, prints output.log and saves a screenshot of the dialog.
#
# It plays the 32-bit exe, the one that players get: where the kernel runs no
# 32-bit code, under qemu's user-mode emulator, registered for this run
# (scripts/i386-emulation.sh); the 64-bit one, saying so, where even that
# cannot be. TARNIX_ARCH=win64 plays the 64-bit one.
#
# TARNIX_DPI=120 (144, ...) opens it at that screen scale, and
# TARNIX_DIALOG_FONT="Noto Sans CJK JP" with that font standing in for the
# dialog's; each setting gets a Wine prefix of its own (scripts/wine-env.sh).
set -euo pipefail
start_dir=$PWD
cd "$(dirname "$(realpath "$0")")/.."
repo=$PWD

arch=${TARNIX_ARCH:-win32}
case $arch in
win32 | win64) ;;
*) echo "run: TARNIX_ARCH must be win32 or win64, not '$arch'" >&2; exit 2 ;;
esac
scripts/install-deps.sh
source scripts/i386-emulation.sh
i386_emulation_down_on_exit
if [ $arch = win32 ] && ! i386_emulation_up run >&2; then
    [ -z "${TARNIX_ARCH:-}" ] || exit 1
    echo "run: playing the 64-bit exe instead" >&2
    arch=win64
fi
# A build folder of its own without the test tree: playing the checker needs
# only the checker and its driver (tools/).
build="$repo/build-play-$arch"
cmake --preset play-$arch >/dev/null

if [ -n "${DISPLAY:-}" ]; then
    cmake --build --preset play-$arch --target TarnixChecker
    cd "$start_dir"
    status=0
    env TARNIX_USE_DISPLAY=1 "$repo/scripts/wine-env.sh" "$build" wine "$build/TarnixChecker.exe" || status=$?
    exit $status
fi

cmake --build --preset play-$arch --target TarnixChecker tarnix_drive
out="$repo/out"
mkdir -p "$out/work"
rm -f "$out/work/output.log" "$out/ready.txt" "$out/screenshot.png"

# Runs inside wine-env.sh's display: starts the driver, photographs the dialog
# while the driver holds it open, then lets the driver close it.
play() {
    wine "$build/tools/tarnix_drive.exe" --checker "$build/TarnixChecker.exe" --answer yes --log 1 --close exit \
        --hold 3000 --ready-file "Z:$out/ready.txt" --workdir "Z:$out/work" >"$out/drive.txt" 2>&1 &
    local driver=$!
    for _ in $(seq 1 1200); do
        [ -s "$out/ready.txt" ] && break
        kill -0 "$driver" 2>/dev/null || break
        sleep 0.1
    done
    if [ -s "$out/ready.txt" ]; then
        read -r left top right bottom < <(tr -d '\r' <"$out/ready.txt")
        import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" "$out/screenshot.png"
    fi
    wait "$driver"
}
export -f play
export out build
status=0
scripts/wine-env.sh "$build" bash -c play || status=$?

echo "== What the checker showed (as the driver read it) =="
cat "$out/drive.txt"
echo
echo "== output.log (Shift_JIS, converted to UTF-8) =="
iconv -f CP932 -t UTF-8 "$out/work/output.log"
echo
[ -f "$out/screenshot.png" ] && echo "Screenshot of the dialog: $out/screenshot.png"
exit $status
