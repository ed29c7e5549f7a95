#!/bin/sh
# The test runner's verdict (scripts/wine-run) on each way a program can end:
# a GoogleTest program that passes, fails, crashes in a test or in another
# thread, or ends the process early with exit code 0, and a plain program
# that ends with its own exit code or crashes. Each case runs through the
# runner as ctest runs a test program, and must end with the exit code and
# the runner's word that its row names.
#
#   check-runner.sh WINE_RUN GTEST_PROBE PLAIN_PROBE
set -u
run=$1 probe=$2 plain=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
summary='^\[==========\] 1 test from 1 test suite ran\.'
failed=0

# case NAME EXIT WORD PROGRAM ARGS...: EXIT is a number, or "nonzero"; WORD
# is an extended regular expression that the runner's own lines ("wine-run:")
# must match, or "-" where the runner must say nothing.
case_() {
    name=$1 want=$2 word=$3
    shift 3
    "$run" "$@" >"$out" 2>&1
    status=$?
    # The runner's own skip of a program that this machine cannot run.
    if [ $status -eq 77 ] && grep -q '^wine-run: skipped ' "$out"; then
        cat "$out"
        echo "runner: skipped: the runner skips this build's programs on this machine"
        exit 77
    fi
    said=$(grep '^wine-run: ' "$out")
    verdict=ok
    case $want in
    nonzero) [ $status -ne 0 ] || verdict="exit code 0, where the runner must fail it" ;;
    *) [ $status -eq "$want" ] || verdict="exit code $status, where $want was due" ;;
    esac
    if [ "$verdict" != ok ]; then
        :
    elif [ "$word" = - ]; then
        [ -z "$said" ] || verdict="the runner spoke where it had nothing to say"
    elif ! printf '%s\n' "$said" | grep -Eq "$word"; then
        verdict="the runner's word does not match /$word/"
    fi
    if [ "$verdict" = ok ]; then
        echo "runner: $name: exit code $status${said:+; $said}"
    else
        echo "runner: $name: FAILED: $verdict; its output:"
        sed 's/^/    /' "$out"
        failed=1
    fi
}

no_summary='ended without its GoogleTest summary'
case_ "a passing test" 0 - "$probe" --gtest_brief=1 --gtest_filter=Ends.Passing
grep -q "$summary" "$out" || { echo "runner: the passing test's summary did not come through"; failed=1; }
case_ "a failing test" 1 'ended with exit code 1 ' "$probe" --gtest_brief=1 --gtest_filter=Ends.Failing
case_ "a crash in a test" 5 "$no_summary, with exit code 5 .*it crashed \\(wine: Unhandled page fault" \
    "$probe" --gtest_brief=1 --gtest_filter=Ends.ByAnAccessViolation
case_ "a crash in a test's thread" 5 "$no_summary, with exit code 5 .*it crashed \\(wine: Unhandled page fault" \
    "$probe" --gtest_brief=1 --gtest_filter=Ends.ByAnAccessViolationInAnotherThread
case_ "exit(0) in a test" nonzero "$no_summary, with exit code 0 .*its tests did not all run" \
    "$probe" --gtest_brief=1 --gtest_filter=Ends.ByExitingWithZeroBeforeTheSummary
case_ "TerminateProcess(0) in a test" nonzero "$no_summary, with exit code 0 " \
    "$probe" --gtest_brief=1 --gtest_filter=Ends.ByTerminatingItselfWithZero
case_ "exit(77) in a test" 1 "ended with exit code 77, a skip's, .*once its tests had started" \
    "$probe" --gtest_brief=1 --gtest_filter=Ends.ByExitingWithTheSkipsCode
case_ "the tests' listing" 0 - "$probe" --gtest_list_tests
case_ "a plain program" 0 - "$plain"
grep -q "^a plain program's own line" "$out" || { echo "runner: the plain program's output did not come through"; failed=1; }
case_ "a plain program's exit code" 4 'ended with exit code 4 ' "$plain" 4
case_ "a plain program's crash" 5 'ended with exit code 5 .*\(wine: Unhandled page fault' "$plain" crash
exit $failed
