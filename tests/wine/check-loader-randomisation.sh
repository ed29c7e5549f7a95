#!/bin/sh
# check-loader-randomisation.sh REFUSER: Wine's loaders, started through the
# `wine` of scripts/wine-bin, run without address-space randomisation where
# the system allows it, and still run, randomised, where it refuses it, as
# the default seccomp profile of a container engine does. REFUSER (built from
# refuse-unrandomised.c) runs a command under such a refusal. Runs inside
# wine-env.sh, in the prefix of the suite, on its server.
set -u
refuser=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# printf, not echo: the Windows paths hold backslashes.
say() {
    printf '%s\n' "$*"
}
fail() {
    say "FAIL: $*"
    failed=1
}

# personality [RUN...] wine PROMPT: starts the Windows command prompt PROMPT
# (inside RUN, if given) and, once it has answered, prints the personality of
# its process, found by a mark in its environment: `wine` hands the program
# to a process of its own, of the program's width. "none" when it did not
# answer.
runs=0
personality() {
    runs=$((runs + 1))
    mark="TARNIX_LOADER_CHECK=$$.$runs"
    mkfifo "$work/in"
    env "$mark" "$@" <"$work/in" >"$work/out" 2>&1 &
    pid=$!
    exec 3>"$work/in"
    # A prompt that did not start must not end this check with it.
    trap '' PIPE
    say "echo tarnix-ready" >&3
    answered=none
    while kill -0 "$pid" 2>/dev/null && [ "$answered" = none ]; do
        if grep -q 'tarnix-ready' "$work/out"; then
            for environ in $(grep -l -a -x -z "$mark" /proc/[0-9]*/environ 2>/dev/null); do
                process=${environ%/environ}
                grep -q -a 'cmd\.exe' "$process/cmdline" || continue
                answered=$(cat "$process/personality")
                say "  (the prompt's process runs $(readlink "$process/exe"))" >&2
            done
        fi
        sleep 0.05
    done
    say exit >&3
    exec 3>&-
    wait "$pid"
    rm -f "$work/in"
    if [ "$answered" = none ]; then
        say "  the command prompt did not answer; it printed:" >&2
        sed 's/^/    /' "$work/out" >&2
    fi
    say "$answered"
}

# The prompts of each width that this prefix runs: a 64-bit Windows runs the
# 32-bit one through the 32-bit loader, where this machine runs 32-bit
# programs; a 32-bit Windows has only that one.
prompts='C:\windows\system32\cmd.exe'
if [ "${TARNIX_PREFIX_WINDOWS:-win64}" = win64 ] && [ "${TARNIX_RUNS_32BIT:-1}" = 1 ]; then
    prompts="$prompts C:\\windows\\syswow64\\cmd.exe"
fi

if setarch "$(uname -m)" -R true 2>/dev/null; then
    expected=00040000 # ADDR_NO_RANDOMIZE
    say "this system allows starting without address-space randomisation"
else
    expected=00000000
    say "this system refuses to start without address-space randomisation, as a container does"
fi
for prompt in $prompts; do
    # As wine-env.sh leaves it for the run, and as a start without wine-env.sh's answer.
    for told in "$TARNIX_UNRANDOMISED" ""; do
        got=$(TARNIX_UNRANDOMISED=$told personality wine "$prompt")
        say "$prompt, told '$told': personality $got"
        [ "$got" = "$expected" ] || fail "$prompt started with personality $got, not $expected"
    done
    # Refused, as in a container: wine-env.sh's answer there (0), and none.
    for told in 0 ""; do
        got=$(TARNIX_UNRANDOMISED=$told personality "$refuser" wine "$prompt")
        say "$prompt under the refusal, told '$told': personality $got"
        [ "$got" = 00000000 ] || fail "$prompt did not start under the refusal (personality $got)"
        status=0
        TARNIX_UNRANDOMISED=$told "$refuser" wine "$prompt" /c exit 7 >"$work/exit-out" 2>&1 || status=$?
        [ "$status" = 7 ] || fail "$prompt /c exit 7 under the refusal ended with $status, not 7: $(cat "$work/exit-out")"
    done
done
# The refusal itself, as setarch meets it.
"$refuser" setarch "$(uname -m)" -R true 2>/dev/null && fail "the refuser let setarch -R through"
exit $failed
