#!/usr/bin/env bash
# Builds the bench preset and runs every benchmark: the core (Google Benchmark), the window
# (offscreen, at 10,000 and 100,000 files, and with list files of one long line), the two
# command-line renamers and minamori-cli beside them. Prints one table of figures, with the
# side-by-side ratios and the scaling from 10,000 to 100,000 files.
# Raw results are kept in build/bench/results/.
#
# --million adds a second table: the folder read, the provisional renaming, the commit and the
# window's steps and peak memory at 10,000, 100,000 and 1,000,000 files, with the growth from
# 100,000. It needs about 15 minutes and 2 GB of disk under $TMPDIR (or /tmp); CI never runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
million=0
for argument in "$@"; do
    case "$argument" in
        --million) million=1 ;;
        *) echo "usage: $0 [--million]" >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh jq >&2
cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 >&2
results=build/bench/results
mkdir -p "$results"
# A runtime folder of its own: a copy of the program running without one holds the instance
# lock in /tmp, and the window benchmark would end at once.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

echo "== core benchmarks" >&2
build/bench/bench/minamori_bench --benchmark_out="$results/core.json" \
    --benchmark_out_format=json >&2
echo "== window, 10,000 and 100,000 files" >&2
for count in 10000 100000; do
    build/bench/bench/minamori_window_bench "$count" >"$results/window-$count.tsv"
done
echo "== command-line renamers, 100,000 files" >&2
bench/compare-renamers.sh 100000 >"$results/renamers.tsv"
echo "== minamori-cli rename beside them, 100,000 files" >&2
bench/cli-renaming.sh 100000 1 >"$results/cli-renaming.tsv"

# name -> milliseconds (the median where a benchmark was repeated), and the commit's split.
jq -r '.benchmarks[]
    | select((.run_type == "iteration" and (.repetitions // 1) <= 1)
             or .aggregate_name == "median")
    | (if .time_unit == "ms" then 1 elif .time_unit == "us" then 0.001
       elif .time_unit == "ns" then 0.000001 else 1000 end) as $scale
    | [.run_name, (.real_time * $scale), ((.reading_s // 0) * 1000), ((.renaming_s // 0) * 1000)]
    | @tsv' "$results/core.json" >"$results/core.tsv"

ms() { awk -F'\t' -v n="$1" -v c="${2:-2}" '$1 == n { printf "%.1f", $c; found = 1 }
    END { if (!found) printf "?" }' "$results/core.tsv"; }
window() { awk -F'\t' -v n="$2" '$1 == n { printf "%.1f", $2 }' "$results/window-$1.tsv"; }
renamer() { awk -F'\t' -v n="$1" -v c="$2" '$1 == n { printf "%s", $c }' "$results/renamers.tsv"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "?"; else printf "%.2f", a / b }'; }
rate() { awk -v n="$1" -v t="$2" 'BEGIN { if (t + 0 == 0) print "?"; else printf "%.0f", n / t * 1000 }'; }

row() { printf '| %-58s | %10s | %10s | %-34s |\n' "$@"; }
row "Figure" "10,000" "100,000" "Ratio / target"
row "---" "---:" "---:" "---"

h10=$(ms BM_HeadModeFullList/10000); h100=$(ms BM_HeadModeFullList/100000)
h300=$(ms BM_HeadModeFullList/300000)
g10=$(ms BM_HeadModeCollisions/10000); g100=$(ms BM_HeadModeCollisions/100000)
g300=$(ms BM_HeadModeCollisions/300000)
r10=$(ms BM_ReadFolderIntoFileList/10000); r100=$(ms BM_ReadFolderIntoFileList/100000)
b10=$(ms BM_BareReaddirStat/10000); b100=$(ms BM_BareReaddirStat/100000)
row "1 Provisional, head mode, 997 entries (ms; 300,000: $h300)" \
    "$h10" "$h100" "$(ratio "$h100" "$b100") of bare read (≤ 1)"
row "1 Provisional, 100 names per clash group (ms; 300,000: $g300)" "$g10" "$g100" \
    "×$(ratio "$g100" "$g10") for ×10 files (100,000: ≤ 300 ms)"
row "1 Provisional, anywhere mode, every name matches (ms)" \
    "$(ms BM_AnywhereModeEveryName/10000)" "$(ms BM_AnywhereModeEveryName/100000)" \
    "×$(ratio "$(ms BM_AnywhereModeEveryName/100000)" "$(ms BM_AnywhereModeEveryName/10000)") for ×10 files"
row "1 Provisional, head mode: scaling" "" "" "×$(ratio "$h100" "$h10") for ×10 files (≤ ×12)"
row "1 Provisional, head mode: scaling to 300,000" "" "" \
    "×$(ratio "$h300" "$h100") for ×3 files (≤ ×3.5)"
row "2 LoadList, 997-entry list (ms)" "" "$(ms BM_LoadListFull)" ""
row "2 LoadList, list file of N pattern lines (ms)" \
    "$(ms BM_LoadListLongFile/10000)" "$(ms BM_LoadListLongFile/100000)" \
    "×$(ratio "$(ms BM_LoadListLongFile/100000)" "$(ms BM_LoadListLongFile/10000)") for ×10 lines"

c10=$(ms BM_Commit/10000/iterations:1/repeats:5/manual_time)
c100=$(ms BM_Commit/100000/iterations:1/repeats:5/manual_time)
c100read=$(ms BM_Commit/100000/iterations:1/repeats:5/manual_time 3)
c100ren=$(ms BM_Commit/100000/iterations:1/repeats:5/manual_time 4)
l10=$(ms BM_BareRenameLoop/files:10000/full_paths:0/iterations:1/repeats:5/manual_time)
l100=$(ms BM_BareRenameLoop/files:100000/full_paths:0/iterations:1/repeats:5/manual_time)
p100=$(ms BM_BareRenameLoop/files:100000/full_paths:1/iterations:1/repeats:5/manual_time)
row "3 Commit click: renames + refresh (ms, median of 5)" "$c10" "$c100" \
    "rate $(ratio "$l100" "$c100") of bare loop (≥ 0.9)"
row "3   of which renames, without the refresh's reading (ms)" "" \
    "$(awk -v a="$c100" -v b="$c100read" 'BEGIN { printf "%.1f", a - b }')" \
    "rate $(ratio "$l100" "$(awk -v a="$c100" -v b="$c100read" 'BEGIN { print a - b }')") of bare loop"
row "3   of which the platform's rename calls (ms)" "" "$c100ren" \
    "rate $(ratio "$l100" "$c100ren") of bare loop"
row "3 Bare renameat2 loop, folder handle (ms, median of 5)" "$l10" "$l100" ""
row "3 Bare renameat2 loop, full paths (ms, median of 5)" "" "$p100" \
    "commit rate $(ratio "$p100" "$c100") of it"
row "4 Read folder into the file list (ms)" "$r10" "$r100" \
    "rate $(ratio "$b100" "$r100") of bare loop (≥ 0.8)"
row "4 Bare readdir + stat loop (ms)" "$b10" "$b100" ""

for figure in startup click_command1 click_command1_again text1_type_character \
    text1_scroll_to_end next_list previous_list history_mode_on history_mode_off \
    open_folder commit; do
    w10=$(window 10000 "window.$figure"); w100=$(window 100000 "window.$figure")
    k100=$(window 100000 "window.$figure.core")
    [ -n "$k100" ] || k100=$(window 100000 "core.$figure")
    extra=""
    if [ -n "$k100" ]; then
        extra="+$(awk -v a="$w100" -v b="$k100" 'BEGIN { printf "%.0f", a - b }') ms over core (≤ 250)"
    fi
    row "5 Window: $figure (ms)" "$w10" "$w100" "$extra"
done
row "5 Window: peak memory, folder open, names shown (MB)" \
    "$(window 10000 window.peak_memory)" "$(window 100000 window.peak_memory)" "(< 150)"

# The long-line figures do not depend on the number of files: each run gives one sample.
for figure in startup_long_line_64kb startup_longest_list next_list_long_line_64kb \
    text2_type_character_long_line; do
    row "7 Long list line: $figure (ms; two runs)" "$(window 10000 "window.$figure")" \
        "$(window 100000 "window.$figure")" "(< 1000)"
done

commitRate=$(rate 100000 "$c100")
row "6 Files per second: the commit (renames + refresh)" "" "$commitRate" ""
for tool in rename mmv; do
    row "6 Files per second: $tool" "" "$(renamer "$tool" 3)" \
        "commit ×$(ratio "$commitRate" "$(renamer "$tool" 3)")"
done

# run, cli_s, bare_loop_s, rename_s, mmv_s and the ratios of minamori-cli to the others.
cliRun() { awk -F'\t' -v c="$1" 'NR == 2 { printf "%s", $c }' "$results/cli-renaming.tsv"; }
row "6 minamori-cli rename, the whole run (s)" "" "$(cliRun 2)" \
    "bare loop ×$(cliRun 6), rename ×$(cliRun 7), mmv ×$(cliRun 8)"

[ "$million" -eq 1 ] || exit 0

echo "== a million files: core benchmarks" >&2
MINAMORI_BENCH_MILLION=1 build/bench/bench/minamori_bench --benchmark_filter='1000000' \
    --benchmark_out="$results/core-million.json" --benchmark_out_format=json >&2
jq -r '.benchmarks[]
    | select((.run_type == "iteration" and (.repetitions // 1) <= 1)
             or .aggregate_name == "median")
    | (if .time_unit == "ms" then 1 elif .time_unit == "us" then 0.001
       elif .time_unit == "ns" then 0.000001 else 1000 end) as $scale
    | [.run_name, (.real_time * $scale)] | @tsv' "$results/core-million.json" >>"$results/core.tsv"
echo "== a million files: the window alone (no twin), 10,000, 100,000 and 1,000,000 files" >&2
for count in 10000 100000 1000000; do
    build/bench/bench/minamori_window_bench "$count" --no-twin >"$results/window-alone-$count.tsv"
done
alone() { awk -F'\t' -v n="$2" '$1 == n { printf "%.1f", $2 }' "$results/window-alone-$1.tsv"; }
growth() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 == 0) print "?"; else printf "×%.1f", b / a }'; }

echo
million_row() { printf '| %-52s | %9s | %9s | %10s | %-24s |\n' "$@"; }
million_row "Figure" "10,000" "100,000" "1,000,000" "100k → 1M (×10 files)"
million_row "---" "---:" "---:" "---:" "---"
core_million() {
    local label=$1 name=$2 a b c
    a=$(ms "$name/10000"); b=$(ms "$name/100000"); c=$(ms "$name/1000000")
    million_row "$label" "$a" "$b" "$c" "$(growth "$b" "$c")"
}
core_million "Core: read folder into the file list (ms)" BM_ReadFolderIntoFileList
core_million "Core: bare readdir + stat loop (ms)" BM_BareReaddirStat
core_million "Core: provisional, head mode, 997 entries (ms)" BM_HeadModeFullList
core_million "Core: provisional, anywhere mode (ms)" BM_AnywhereModeEveryName
cm=$(ms BM_Commit/1000000/iterations:1/repeats:3/manual_time)
lm=$(ms BM_BareRenameLoop/files:1000000/full_paths:0/iterations:1/repeats:3/manual_time)
million_row "Core: commit click (ms, median)" "$c10" "$c100" "$cm" "$(growth "$c100" "$cm")"
million_row "Core: bare renameat2 loop (ms, median)" "$l10" "$l100" "$lm" "$(growth "$l100" "$lm")"
million_row "Core: commit rate of the bare loop" "" "$(ratio "$l100" "$c100")" \
    "$(ratio "$lm" "$cm")" ""
for figure in startup click_command1 click_command1_again text1_type_character \
    text1_scroll_to_end next_list open_folder commit; do
    a=$(alone 10000 "window.$figure"); b=$(alone 100000 "window.$figure")
    c=$(alone 1000000 "window.$figure")
    million_row "Window alone: $figure (ms)" "$a" "$b" "$c" "$(growth "$b" "$c")"
done
for figure in peak_memory peak_memory_whole_run; do
    a=$(alone 10000 "window.$figure"); b=$(alone 100000 "window.$figure")
    c=$(alone 1000000 "window.$figure")
    million_row "Window alone: $figure (MB; < 1,024 at 1M)" "$a" "$b" "$c" "$(growth "$b" "$c")"
done
