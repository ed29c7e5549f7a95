#!/usr/bin/env bash
# The benchmark's arithmetic and table for one architecture's runs, which
# bench/measure.sh recorded: medians, ratios against the floor and the peer
# built for the same architecture, and the targets.
#
#   bench/report.sh BUILD_DIR RUNS "LOAD_BEFORE"
#
# Prints a Markdown table (also left in BUILD_DIR/bench/results.md). Exit
# code: 0 all targets met, 3 a target missed, 1 a run failed.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
build=$(realpath "$1")
runs=$2
load_before=$3
out="$build/bench/runs"
machine=$(scripts/pe-machine "$build/TarnixChecker.exe")

# --- arithmetic -------------------------------------------------------------

# Values of KEY in FIGURE's file, measured rounds only.
values() {
    awk -v key="$2:" '$1 == "round" && $2 + 0 >= 1 && $3 == key { printf "%.0f\n", $4 }' "$out/$1.txt"
}
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
joined() { tr '\n' ' ' | sed 's/ $//'; }
# Per measured round, A's KEY_A over B's KEY_B: FIGURE_A KEY_A FIGURE_B KEY_B.
# Both ran in the same round, so a change of load between rounds cancels out.
per_round() {
    awk -v ka="$2:" -v kb="$4:" -v fa="$out/$1.txt" '
        $1 == "round" && $2 + 0 >= 1 && FILENAME == fa && $3 == ka { a[$2 + 0] = $4 }
        $1 == "round" && $2 + 0 >= 1 && FILENAME != fa && $3 == kb { b[$2 + 0] = $4 }
        END { for (r in a) if ((r in b) && b[r] > 0) printf "%.3f\n", a[r] / b[r] }' "$out/$1.txt" "$out/$3.txt"
}
# Per measured round of FIGURE, KEY_A minus KEY_B of the same run.
differences() {
    awk -v ka="$2:" -v kb="$3:" '
        $1 == "round" && $2 + 0 >= 1 && $3 == ka { a[$2 + 0] = $4 }
        $1 == "round" && $2 + 0 >= 1 && $3 == kb { b[$2 + 0] = $4 }
        END { for (r in a) if ((r in b) && a[r] >= 0 && b[r] >= 0) printf "%.0f\n", a[r] - b[r] }' "$out/$1.txt"
}
# Per measured round, FIGURE_A's KEY_A - KEY_B over FIGURE_B's.
per_round_differences() {
    awk -v ka="$2:" -v kb="$3:" -v fa="$out/$1.txt" '
        $1 == "round" && $2 + 0 >= 1 && $3 == ka { if (FILENAME == fa) a1[$2 + 0] = $4; else b1[$2 + 0] = $4 }
        $1 == "round" && $2 + 0 >= 1 && $3 == kb { if (FILENAME == fa) a2[$2 + 0] = $4; else b2[$2 + 0] = $4 }
        END { for (r in a1) if ((r in a2) && (r in b1) && (r in b2) && b1[r] - b2[r] > 0)
                  printf "%.3f\n", (a1[r] - a2[r]) / (b1[r] - b2[r]) }' "$out/$1.txt" "$out/$4.txt"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }'; }
within() { awk -v r="$1" -v t="$2" 'BEGIN { exit !(r != "nan" && r <= t) }'; }

failed=0
# A measured run that did not go through makes every figure suspect.
for figure in simple full floor simple-think full-think simple-think-noprov full-think-noprov; do
    bad=$(awk '$1 == "round" && $2 + 0 >= 1 && $3 == "failure:" && $4 != "none"' "$out/$figure.txt")
    [ -z "$bad" ] || { echo "FAILED runs of $figure:"; echo "$bad"; failed=1; }
done
bad=$(awk '$1 == "round" && $2 + 0 >= 1 && (($3 == "exited:" && $4 != "yes") || ($3 == "exit_code:" && $4 != "0"))' \
    "$out/simple.txt" "$out/full.txt" "$out/floor.txt" "$out/peer.txt" "$out"/*-think*.txt)
[ -z "$bad" ] || { echo "FAILED runs (did not end well):"; echo "$bad"; failed=1; }
bad=$(awk '$1 == "round" && $2 + 0 >= 1 && $3 == "time.done_ms:" && $4 < 0' "$out/floor.txt"
    awk '$1 == "round" && $2 + 0 >= 1 && ($3 == "direct3d:" || $3 == "provider:") && $4 != "yes"' "$out/floor-self.txt")
[ -z "$bad" ] || { echo "FAILED floor runs (a platform service did not answer):"; echo "$bad"; failed=1; }
bad=$(awk '$1 == "round" && $2 + 0 >= 1 && $3 == "report:" && $4 != "written"' "$out/peer.txt")
[ -z "$bad" ] || { echo "FAILED peer runs (no report):"; echo "$bad"; failed=1; }

simple=$(values simple time.dialog_ms | median)
simple_box=$(values simple time.first_box_ms | median)
full=$(values full time.dialog_ms | median)
floor=$(values floor time.done_ms | median)
floor_exit=$(values floor time.exit_ms | median)
peer=$(values peer time.exit_ms | median)
# The probe's own time, start -> answer in its pipe; none from an exe that
# asks the provider in its own process.
probe_answers=$(awk '$1 == "round" && $2 + 0 >= 1 && $3 == "probe.answer:" { print $4 }' "$out/probe.txt" | sort | uniq -c | awk '{ printf "%s%s × %s", (NR > 1 ? ", " : ""), $1, $2 }')
probe=$(awk '$1 == "round" && $2 + 0 >= 1 && $3 == "time.done_ms:" && $4 >= 0 { printf "%.0f\n", $4 }' "$out/probe.txt" | median)
# Answer -> findings: from the press of the answer to the dialog visible.
a2f_simple=$(differences simple-think time.dialog_ms time.answered_ms | median)
a2f_simple_off=$(differences simple-think-noprov time.dialog_ms time.answered_ms | median)
a2f_full=$(differences full-think time.dialog_ms time.answered_ms | median)
a2f_full_off=$(differences full-think-noprov time.dialog_ms time.answered_ms | median)
# Start -> question, with the provider at work beside it and without.
question_on=$(cat <(values simple-think time.first_box_ms) <(values full-think time.first_box_ms) | median)
question_off=$(cat <(values simple-think-noprov time.first_box_ms) <(values full-think-noprov time.first_box_ms) | median)
r_a2f_simple=$(ratio "$a2f_simple" "$a2f_simple_off")
r_a2f_full=$(ratio "$a2f_full" "$a2f_full_off")
r_question=$(ratio "$question_on" "$question_off")
p_a2f_simple=$(per_round_differences simple-think time.dialog_ms time.answered_ms simple-think-noprov | median)
p_a2f_full=$(per_round_differences full-think time.dialog_ms time.answered_ms full-think-noprov | median)
p_question=$(per_round simple-think time.first_box_ms simple-think-noprov time.first_box_ms | median)
mem_simple=$(values simple memory.peak_working_set_kb | median)
mem_full=$(values full memory.peak_working_set_kb | median)
mem_floor=$(values floor-self memory.peak_working_set_kb | median)
mem_tool=$(awk -v a="$mem_simple" -v b="$mem_full" 'BEGIN { print (a > b ? a : b) }')
exe="$build/TarnixChecker.exe"
exe_bytes=$(stat -c %s "$exe")
dlls=$(find "$build" -maxdepth 1 -iname '*.dll' -printf '%f ' 2>/dev/null)
imports=$(sh tests/build/check-pe.sh "$exe" | sed -n 's/^imports: //p')
pe_ok=yes
sh tests/build/check-pe.sh "$exe" >/dev/null || pe_ok=no

verdict() { if within "$1" "$2"; then echo met; else echo "**missed**"; fi; }
p_simple_floor=$(per_round simple time.dialog_ms floor time.done_ms | median)
p_full_floor=$(per_round full time.dialog_ms floor time.done_ms | median)
p_simple_peer=$(per_round simple time.dialog_ms peer time.exit_ms | median)
r_simple_floor=$(ratio "$simple" "$floor")
r_full_floor=$(ratio "$full" "$floor")
r_simple_peer=$(ratio "$simple" "$peer")
r_mem=$(ratio "$mem_tool" "$mem_floor")
exe_kb=$(awk -v b="$exe_bytes" 'BEGIN { printf "%.1f", b / 1024 }')

missed=()
for check in "simple/floor $r_simple_floor 1.25" "full/floor $r_full_floor 2.0" "simple/peer $r_simple_peer 1.3" \
    "memory_checker/floor $r_mem 1.5" "TarnixChecker.exe_KB $exe_kb 600" \
    "answer_to_findings_simple_with/without_provider $r_a2f_simple 1.15" \
    "answer_to_findings_full_with/without_provider $r_a2f_full 1.10" \
    "start_to_question_with/without_provider $r_question 1.10"; do
    read -r name value target <<<"$check"
    within "$value" "$target" || missed+=("$name = $value (target at most $target)")
done
[ -z "$dlls" ] || missed+=("DLL beside the exe: $dlls")
[ "$pe_ok" = yes ] || missed+=("tests/build/check-pe.sh fails on the exe")

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
wine_version=$(scripts/wine-bin/wine --version 2>/dev/null || echo unknown)
mem_total=$(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
load_after=$(sed -n 's/^after: //p' "$out/load.txt")

{
    echo "### TarnixChecker.exe for $machine ($(basename "$build"))"
    echo
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'), $runs runs after a warm-up, median of each."
    echo "Machine: $(nproc) cores, $cpu, $mem_total; $wine_version; Xvfb 1280x1024 virtual desktop."
    echo "Load average (1, 5, 15 min): $load_before before, $load_after after."
    echo
    echo "| figure | median | runs |"
    echo "|---|---|---|"
    echo "| simple: start → dialog, answered No | $simple ms | $(values simple time.dialog_ms | joined) |"
    echo "| (simple: start → start-up question) | $simple_box ms | $(values simple time.first_box_ms | joined) |"
    echo "| full: start → dialog, answered Yes | $full ms | $(values full time.dialog_ms | joined) |"
    echo "| floor: start → Direct3DCreate9 + provider Initialize done | $floor ms | $(values floor time.done_ms | joined) |"
    echo "| (floor: start → exit) | $floor_exit ms | $(values floor time.exit_ms | joined) |"
    echo "| peer: \`wine dxdiag /t\`, start → exit | $peer ms | $(values peer time.exit_ms | joined) |"
    echo "| probe: start → its answer (answers: ${probe_answers:-none}) | $probe ms | $(values probe time.done_ms | joined) |"
    echo "| simple, question read 2 s: answer → dialog | $a2f_simple ms | $(differences simple-think time.dialog_ms time.answered_ms | joined) |"
    echo "| the same, provider off | $a2f_simple_off ms | $(differences simple-think-noprov time.dialog_ms time.answered_ms | joined) |"
    echo "| full, question read 2 s: answer → dialog | $a2f_full ms | $(differences full-think time.dialog_ms time.answered_ms | joined) |"
    echo "| the same, provider off | $a2f_full_off ms | $(differences full-think-noprov time.dialog_ms time.answered_ms | joined) |"
    echo "| start → question, those runs | $question_on ms | $(cat <(values simple-think time.first_box_ms) <(values full-think time.first_box_ms) | joined) |"
    echo "| the same, provider off | $question_off ms | $(cat <(values simple-think-noprov time.first_box_ms) <(values full-think-noprov time.first_box_ms) | joined) |"
    echo "| peak working set, checker (simple) | $mem_simple KB | $(values simple memory.peak_working_set_kb | joined) |"
    echo "| peak working set, checker (full) | $mem_full KB | $(values full memory.peak_working_set_kb | joined) |"
    echo "| peak working set, floor | $mem_floor KB | $(values floor-self memory.peak_working_set_kb | joined) |"
    echo "| TarnixChecker.exe | $exe_bytes bytes ($exe_kb KB) | imports: $imports |"
    echo
    echo "| ratio of the medians | value | target | | (median of the per-round ratios) |"
    echo "|---|---|---|---|---|"
    echo "| simple / floor | $r_simple_floor | ≤ 1.25 | $(verdict "$r_simple_floor" 1.25) | ($p_simple_floor) |"
    echo "| full / floor | $r_full_floor | ≤ 2.0 | $(verdict "$r_full_floor" 2.0) | ($p_full_floor) |"
    echo "| simple / peer | $r_simple_peer | ≤ 1.3 | $(verdict "$r_simple_peer" 1.3) | ($p_simple_peer) |"
    echo "| answer → dialog, simple: provider / provider off | $r_a2f_simple | ≤ 1.15 | $(verdict "$r_a2f_simple" 1.15) | ($p_a2f_simple) |"
    echo "| answer → dialog, full: provider / provider off | $r_a2f_full | ≤ 1.10 | $(verdict "$r_a2f_full" 1.10) | ($p_a2f_full) |"
    echo "| start → question: provider / provider off | $r_question | ≤ 1.10 | $(verdict "$r_question" 1.10) | ($p_question) |"
    echo "| memory checker / floor (larger of simple, full) | $r_mem | ≤ 1.5 | $(verdict "$r_mem" 1.5) | |"
    echo "| TarnixChecker.exe size | $exe_kb KB | ≤ 600 KB | $(verdict "$exe_kb" 600) | |"
    echo "| DLL beside the exe | ${dlls:-none} | none | $(if [ -z "$dlls" ]; then echo met; else echo "**missed**"; fi) | |"
    # The per-round ratios are the steadier reading when the load changed
    # during the runs; say so when the two readings disagree on a target.
    for check in "simple/floor $r_simple_floor $p_simple_floor 1.25" "full/floor $r_full_floor $p_full_floor 2.0" \
        "simple/peer $r_simple_peer $p_simple_peer 1.3" "answer->dialog_simple $r_a2f_simple $p_a2f_simple 1.15" \
        "answer->dialog_full $r_a2f_full $p_a2f_full 1.10" "start->question $r_question $p_question 1.10"; do
        read -r name medians rounds target <<<"$check"
        met_medians=no met_rounds=no
        within "$medians" "$target" && met_medians=yes
        within "$rounds" "$target" && met_rounds=yes
        if [ "$met_medians" != "$met_rounds" ]; then
            echo
            echo "Note: $name is $medians by the medians but $rounds by the per-round ratios: the load changed" \
                "during the runs; run again on a quieter machine before trusting this verdict."
        fi
    done
} | tee "$build/bench/results.md"

echo "Raw runs: $out"
if [ "$failed" -ne 0 ]; then
    echo "Some measured runs failed (above): the figures are not to be trusted."
    exit 1
fi
if [ ${#missed[@]} -gt 0 ]; then
    echo "Targets missed:"
    printf '  %s\n' "${missed[@]}"
    exit 3
fi
echo "All targets met."
