#!/usr/bin/env bash
# The whole renaming, side by side: a folder of N files (100,000 unless given)
# "【A】file000000.txt"…, list 01 of 997 entries, the clicks on Command1 and Command2 through the
# real window (offscreen) until the last file bears its new name; a bare loop of
# renameat2(RENAME_NOREPLACE) calls on the same names (same process, fresh folder); perl
# "rename" and "mmv" doing only the renames, each on a fresh folder. Runs R times (5 unless
# given), the disk written back between jobs. Prints one line per run: the four times in
# seconds and the ratios of the window to each of the others.
#
# With builds of minamori_window_bench given (one before a change beside one after it), each
# run times each of them in turn instead, each with its own bare loop, and prints the window's
# time over its bare loop and the milliseconds between them, one column pair per build.
#
#   bench/whole-renaming.sh [N] [R] [WINDOW_BENCH...]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
builds=("$@")

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

if [ ${#builds[@]} -gt 0 ]; then
    printf 'run'
    for build in "${builds[@]}"; do printf '\t%s_over_bare\t%s_ms_over' "$build" "$build"; done
    printf '\n'
    for run in $(seq 1 "$runs"); do
        printf '%d' "$run"
        for build in "${builds[@]}"; do
            XDG_RUNTIME_DIR=$runtime "$build" "$count" --whole-renaming | awk -F'\t' '
                $1 == "whole.window" { w = $2 } $1 == "whole.bare_loop" { b = $2 }
                END { printf "\t%.3f\t%.0f", w / b, w - b }'
            sync
        done
        printf '\n'
    done
    exit 0
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 >&2
results=build/bench/results
mkdir -p "$results"

printf 'run\twindow_s\tbare_loop_s\trename_s\tmmv_s\twindow/bare\twindow/rename\twindow/mmv\n'
for run in $(seq 1 "$runs"); do
    XDG_RUNTIME_DIR=$runtime build/bench/bench/minamori_window_bench "$count" --whole-renaming \
        >"$results/whole-$run.tsv"
    sync
    bench/compare-renamers.sh "$count" plain >>"$results/whole-$run.tsv"
    sync
    awk -F'\t' -v run="$run" '
        $1 == "whole.window" { w = $2 / 1000 } $1 == "whole.bare_loop" { b = $2 / 1000 }
        $1 == "rename" { r = $2 } $1 == "mmv" { m = $2 }
        END { printf "%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\t%.2f\n", run, w, b, r, m,
              w / b, w / r, w / m }' "$results/whole-$run.tsv"
done
