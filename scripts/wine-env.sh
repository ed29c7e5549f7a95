#!/usr/bin/env bash
# The one place that knows how the checker runs under Wine: a private prefix in
# the build directory, a display, and a warm wineserver.
#
#   scripts/wine-env.sh BUILD_DIR [COMMAND [ARGS...]]
#
# Runs COMMAND with WINEPREFIX, DISPLAY and the rest set up, then tears down what
# it started. Without a COMMAND it only makes the prefix ready, and boots no
# server there. Uses $DISPLAY when TARNIX_USE_DISPLAY=1 and a display is there,
# otherwise a private Xvfb.
#
# TARNIX_DPI (96, 120, 144...) sets the screen scale that programs see, and
# TARNIX_DIALOG_FONT names a font to stand in for the dialog font "MS UI
# Gothic". Each combination gets a prefix of its own beside the default one,
# which keeps the system's scale and the usual substitutes.
#
# TARNIX_WINDOWS=win32 gives a 32-bit Windows, one without WoW64, in place of
# the default 64-bit one with its 32-bit half: a prefix of its own
# (wineprefix-win32os), booted as WINEARCH=win32 through Wine's 32-bit
# loader, where only 32-bit programs run.
set -euo pipefail

build_dir=$(realpath "$1")
shift

scale_suffix() {
    if [ -n "${TARNIX_DPI:-}" ]; then
        case "$TARNIX_DPI" in
        *[!0-9]*) echo "wine-env: TARNIX_DPI must be a number, not '$TARNIX_DPI'" >&2; return 1 ;;
        esac
        printf -- '-dpi%s' "$TARNIX_DPI"
    fi
    if [ -n "${TARNIX_DIALOG_FONT:-}" ]; then
        printf -- '-font-%s' "$(printf %s "$TARNIX_DIALOG_FONT" | tr -c 'A-Za-z0-9' '_')"
    fi
}

windows=${TARNIX_WINDOWS:-win64}
case $windows in
win64) windows_suffix="" ;;
win32) windows_suffix=-win32os ;;
*) echo "wine-env: TARNIX_WINDOWS must be win64 or win32, not '$windows'" >&2; exit 2 ;;
esac
scale=$(scale_suffix)
# The prefix of this kind of Windows at the usual scale and fonts, from which
# the prefixes for other scales and fonts are copied.
base_prefix="$build_dir/wineprefix$windows_suffix"
export WINEPREFIX="$base_prefix$scale"
# What this prefix was made for; wine-run compares it with what a test asks.
export TARNIX_PREFIX_SCALE="${TARNIX_DPI:-}/${TARNIX_DIALOG_FONT:-}"
export TARNIX_PREFIX_WINDOWS=$windows
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine: nothing here needs them, and Wine would offer to
# install them. The test runner (wine-run) adds each test's own overrides.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=d;mshtml=d}

# On the 64-bit Windows every program starts through Wine's 64-bit loader
# (scripts/wine-bin), which hands 32-bit ones to the 32-bit loader; on the
# 32-bit one, through the 32-bit loader, which starts no 64-bit program. The
# 32-bit half needs wine32 and a kernel that runs 32-bit programs, itself or
# through the emulator that the test and run commands register where it does
# not (scripts/i386-emulation.sh); where it is missing, wine-run skips 32-bit
# programs with a word. TARNIX_RUNS_32BIT tells the test scripts which it is.
scripts=$(dirname "$(realpath "$0")")
export PATH="$scripts/wine-bin:$PATH"
if [ "$windows" = win32 ]; then
    export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine
else
    export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
fi
# Wine's loaders start without address-space randomisation (scripts/wine-bin
# says why) where the system allows it; a container's default seccomp profile
# refuses it, and there they start randomised, as Debian's `wine` starts them.
# Asked once per run; a nested run inherits the answer.
if [ -z "${TARNIX_UNRANDOMISED:-}" ]; then
    TARNIX_UNRANDOMISED=1
    if ! setarch "$(uname -m)" -R true 2>/dev/null; then
        TARNIX_UNRANDOMISED=0
        echo "wine-env: this system refuses to start programs without address-space randomisation (setarch -R); Wine's loaders start randomised, where about one 64-bit start in 3,000 can fail at once with exit code 1" >&2
    fi
    export TARNIX_UNRANDOMISED
fi
# TARNIX_I386_EMULATED: whether they run under an emulator (wine-run guards
# their exit there).
source "$scripts/i386-emulation.sh"
export TARNIX_RUNS_32BIT=1 TARNIX_I386_EMULATED=0
case $(i386_support) in
none) TARNIX_RUNS_32BIT=0 ;;
emulated*) TARNIX_I386_EMULATED=1 ;;
esac

started_xvfb=""
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    if [ -n "$started_xvfb" ]; then
        kill "$started_xvfb" 2>/dev/null || true
        wait "$started_xvfb" 2>/dev/null || true
    fi
}
trap cleanup EXIT

# Two runs started together may both find a number free; the one whose Xvfb
# does not own the display's lock file (it holds the server's process id) has
# lost it to the other, and would lose its screen when that run ends.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$build_dir/xvfb.log" 2>&1 &
        started_xvfb=$!
        for _ in $(seq 1 50); do
            if [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$started_xvfb" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$started_xvfb" 2>/dev/null || break
            sleep 0.1
        done
        kill "$started_xvfb" 2>/dev/null || true
        wait "$started_xvfb" 2>/dev/null || true
        started_xvfb=""
    done
    echo "wine-env: could not start Xvfb" >&2
    return 1
}

# A prefix made before wine32 was installed has an empty syswow64: no 32-bit
# program starts in it ("could not load kernel32.dll"; with Debian's own
# `wine`, no program at all), and `wineboot -u` does not fill it. Such a
# prefix is made anew when this machine runs 32-bit programs. A 32-bit
# Windows has its 32-bit DLLs in system32, and no syswow64.
has_32bit_half() {
    if [ "$windows" = win32 ]; then
        [ -f "$1/drive_c/windows/system32/kernel32.dll" ]
    else
        [ -f "$1/drive_c/windows/syswow64/kernel32.dll" ]
    fi
}

# The making of a prefix logs beside it (wineprefix.log). A step that fails
# says which, with the end of that log and the room left on the disk, where
# it would otherwise end the run with no word: on a full disk, say, Wine's
# first boot fails with exit code 53 and writes nothing, not even its log.
prefix_step() {
    local what=$1 log="$WINEPREFIX.log"
    shift
    "$@" >>"$log" 2>&1 && return 0
    local status=$?
    {
        echo "wine-env: preparing $WINEPREFIX failed at: $what (exit $status)"
        echo "wine-env: free on its disk: $(df -Ph "$build_dir" | awk 'NR == 2 { print $4 }')"
        if [ -s "$log" ]; then
            echo "wine-env: the last lines of $log:"
            tail -n 15 "$log" | sed 's/^/    /'
        else
            echo "wine-env: $log is empty"
        fi
    } >&2
    exit 1
}

make_prefix() {
    local stamp="$WINEPREFIX/.tarnix-ready"
    if [ -f "$stamp" ]; then
        [ "$TARNIX_RUNS_32BIT" = 1 ] && ! has_32bit_half "$WINEPREFIX" || return 0
        echo "wine-env: $WINEPREFIX was made without Wine's 32-bit half; making it anew" >&2
    fi
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    : >"$WINEPREFIX.log"
    prefix_step "booting a new prefix" wine wineboot -i
    local subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    prefix_step "the font substitutes" wine reg add "$subst" /v "MS UI Gothic" /t REG_SZ /d "IPAPGothic" /f
    prefix_step "the font substitutes" wine reg add "$subst" /v "MS Shell Dlg" /t REG_SZ /d "IPAPGothic" /f
    # A virtual desktop lets full-screen devices switch modes and passes exit codes through.
    prefix_step "the virtual desktop" wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f
    prefix_step "the virtual desktop" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1280x1024 /f
    # A crash must fail a test, not wait on a dialog that nobody sees.
    prefix_step "the crash dialog" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    # No audio driver: the checker plays no sound, and Wine's ALSA driver
    # prints errors on a machine without a sound card.
    prefix_step "the audio driver" wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f
    prefix_step "saving the registry" wineserver -w
    touch "$stamp"
}

# A prefix for another scale or font starts as a copy of the ready one of its
# Windows at the usual scale (the default prefix, or wineprefix-win32os): the
# copy takes seconds where a new prefix boots for ten or more. That prefix's
# server may be running; it replaces its registry files whole, so the copy
# never sees one half written. A 32-bit Windows is never a copy of the 64-bit
# one: its system32 holds other DLLs and its registry other keys, so
# wineprefix-win32os boots anew, once.
#
# The system folders (over 600 MB of Wine's DLLs, most of a prefix) are
# shared with the prefix copied by hard links: nothing here writes them, and
# a Wine update rewrites them alike in every prefix. Every other file is the
# copy's own.
seed_prefix() {
    local base=$base_prefix
    [ "$WINEPREFIX" != "$base" ] || return 0
    [ ! -f "$WINEPREFIX/.tarnix-ready" ] || return 0
    [ -f "$base/.tarnix-ready" ] || return 0
    [ "$TARNIX_RUNS_32BIT" = 1 ] && ! has_32bit_half "$base" && return 0
    rm -rf "$WINEPREFIX"
    : >"$WINEPREFIX.log"
    prefix_step "copying $base" cp -a --link "$base" "$WINEPREFIX"
    prefix_step "copying $base" find "$WINEPREFIX" -type f \
        ! -path "$WINEPREFIX/drive_c/windows/system32/*" ! -path "$WINEPREFIX/drive_c/windows/syswow64/*" \
        -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} +
    rm -f "$WINEPREFIX/.tarnix-scale"
}

# Wine reads both settings when a program starts.
apply_scale() {
    local stamp="$WINEPREFIX/.tarnix-scale"
    [ -f "$stamp" ] && return 0
    : >"$WINEPREFIX.log"
    if [ -n "${TARNIX_DPI:-}" ]; then
        prefix_step "the screen scale" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TARNIX_DPI" /f
    fi
    if [ -n "${TARNIX_DIALOG_FONT:-}" ]; then
        prefix_step "the dialog font" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
            /v "MS UI Gothic" /t REG_SZ /d "$TARNIX_DIALOG_FONT" /f
    fi
    prefix_step "saving the registry" wineserver -w
    touch "$stamp"
}

# A crashed program ends with its exception code (the access violation's
# 0xc0000005 as exit code 5), as on a Windows without a debugger, so that a
# crash fails whatever ran the program. Wine's own crash debugger
# (`winedbg --auto`, the AeDebug debugger of a new prefix) prints a
# backtrace, but then ends a crashed 64-bit program with exit code 0. An
# empty debugger command starts nothing; Wine still names the exception and
# its address on the error stream ("wine: Unhandled page fault on write
# access to ..."). A 64-bit Windows keeps the setting once for each half.
set_crash_handler() {
    local stamp="$WINEPREFIX/.tarnix-crash-exit" key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' view
    [ -f "$stamp" ] && return 0
    : >>"$WINEPREFIX.log"
    if [ "$windows" = win32 ]; then
        prefix_step "the crash handler" wine reg add "$key" /v Debugger /t REG_SZ /d '' /f
    else
        for view in 64 32; do
            prefix_step "the crash handler" wine reg add "$key" /v Debugger /t REG_SZ /d '' /f /reg:$view
        done
    fi
    prefix_step "saving the registry" wineserver -w
    touch "$stamp"
}

# The caption buttons' glyphs (the close box's cross) come from the Marlett
# symbol font, which a new prefix lacks: without it they draw as letters.
# Wine's own copy from Debian's fonts-wine serves.
add_fonts() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    [ -f "$fonts/marlett.ttf" ] || prefix_step "adding the Marlett font" cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
}

# No 32-bit Windows where 32-bit programs cannot run: its prefix cannot even
# boot. Without a COMMAND that is a skip (77, as ctest counts it, for the
# fixture that makes the prefix); a COMMAND runs without the prefix, and
# wine-run skips each program that it would have started there.
if [ "$windows" = win32 ] && [ "$TARNIX_RUNS_32BIT" = 0 ]; then
    echo "wine-env: no 32-bit Windows (TARNIX_WINDOWS=win32) on this machine: ${TARNIX_NO_32BIT_WHY:-it cannot run 32-bit programs}" >&2
    [ $# -gt 0 ] || exit 77
    trap - EXIT
    exec "$@"
fi

if [ "${TARNIX_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
    :
else
    start_xvfb
fi
seed_prefix
make_prefix
set_crash_handler
[ "$TARNIX_PREFIX_SCALE" = / ] || apply_scale
add_fonts
[ $# -gt 0 ] || exit 0
# A persistent server saves every later wine start its 1-3 s of set-up.
wineserver -p
wine wineboot >/dev/null 2>&1 || true

"$@"
