#!/bin/sh
# Makes the end-to-end tests' provider prefix, DEST: a copy of the build's own
# prefix ($WINEPREFIX, which scripts/wine-env.sh made ready), where the tests
# register their own diagnostics providers in place of Wine's and no other
# test ever runs. Wine's crash debugger and its dialog are on there, as a
# player's Windows has its own crash dialog: a crash that reached them would
# show, and hold the crashed process. The system folders are shared with the
# copied prefix by hard links (nothing writes them); every other file is the
# copy's own. Made again when the build's prefix was made anew, or this
# script changed.
set -eu
dest=$1
src=${WINEPREFIX:?run through scripts/wine-env.sh}
stamp="$dest/.tarnix-providers-ready"
if [ -f "$stamp" ] && [ "$stamp" -nt "$src/.tarnix-ready" ] && [ "$stamp" -nt "$0" ]; then
    exit 0
fi
rm -rf "$dest"
cp -a --link "$src" "$dest"
find "$dest" -type f ! -path "$dest/drive_c/windows/system32/*" ! -path "$dest/drive_c/windows/syswow64/*" \
    -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} +
export WINEPREFIX="$dest"
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 1 /f >/dev/null 2>&1
# Wine's own debugger, as a new prefix has it, in both halves of the registry.
for view in 64 32; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ \
        /d 'winedbg --auto %ld %ld' /f /reg:$view >/dev/null 2>&1
done
wineserver -w
touch "$stamp"
