#!/bin/sh
# Makes the end-to-end tests' provider prefix, DEST: a copy of the build's own
# prefix ($WINEPREFIX, which scripts/wine-env.sh made ready), where the tests
# register their own diagnostics providers in place of Wine's and no other
# test ever runs. Wine's crash dialog is on there, as a player's Windows has
# its own: a crash that reached it would show. The system folders are shared
# with the copied prefix by hard links (nothing writes them); every other file
# is the copy's own. Made again when the build's prefix was made anew.
set -eu
dest=$1
src=${WINEPREFIX:?run through scripts/wine-env.sh}
stamp="$dest/.tarnix-providers-ready"
if [ -f "$stamp" ] && [ "$stamp" -nt "$src/.tarnix-ready" ]; then
    exit 0
fi
rm -rf "$dest"
cp -a --link "$src" "$dest"
find "$dest" -type f ! -path "$dest/drive_c/windows/system32/*" ! -path "$dest/drive_c/windows/syswow64/*" \
    -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} +
WINEPREFIX=$dest wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 1 /f >/dev/null 2>&1
WINEPREFIX=$dest wineserver -w
touch "$stamp"
