#!/bin/sh
# A screenshot of the tool's dialog after a check, cropped to the dialog.
# Runs under the project's Wine set-up, which provides DISPLAY and the prefix:
#   scripts/wine-env.sh BUILD tests/e2e/take-screenshot.sh BUILD OUT.png [yes|no]
# yes (the default) answers the start-up question with the full check.
# Set WINEDLLOVERRIDES=d3d9,mscoree,mshtml=d before for the Direct3D-missing look.
set -eu
build=$(realpath "$1")
out=$2
answer=${3:-yes}

work=$(mktemp -d /tmp/tarnix-shot.XXXXXX)
trap 'rm -rf "$work"' EXIT

wine "$build/tools/tarnix_drive.exe" --checker "$build/TarnixChecker.exe" --answer "$answer" --log 0 \
    --hold 6000 --ready-file "$work/ready" >"$work/drive.txt" 2>&1 &
driver=$!
for _ in $(seq 1 600); do
    [ -s "$work/ready" ] && break
    sleep 0.1
done
if [ ! -s "$work/ready" ]; then
    echo "take-screenshot: the dialog did not show" >&2
    wait "$driver" || true
    cat "$work/drive.txt" >&2
    exit 1
fi
# Give the virtual desktop a moment to put the dialog on the X screen.
sleep 1
read -r left top right bottom <"$work/ready"

# The dialog's rectangle is in the virtual desktop's coordinates; find where
# that desktop window sits on the X screen.
offset_x=0
offset_y=0
desktop=$(xwininfo -root -tree | grep -i 'Wine desktop' | head -n 1 | awk '{print $1}')
if [ -n "$desktop" ]; then
    offset_x=$(xwininfo -id "$desktop" | awk '/Absolute upper-left X/ {print $4}')
    offset_y=$(xwininfo -id "$desktop" | awk '/Absolute upper-left Y/ {print $4}')
fi

import -window root "$work/screen.png"
convert "$work/screen.png" -crop "$((right - left))x$((bottom - top))+$((left + offset_x))+$((top + offset_y))" \
    +repage "$out"
wait "$driver"
grep -v '^ALSA' "$work/drive.txt" || true
