#!/usr/bin/env bash
# The whole renaming, side by side: a folder of N files (100,000 unless given)
# "【A】file000000.txt"…, list 01 of 997 entries, the clicks on Command1 and Command2 through the
# real window (offscreen) until the last file bears its new name; a bare loop of
# renameat2(RENAME_NOREPLACE) calls on the same names (same process, fresh folder); perl
# "rename" and "mmv" doing only the renames, each on a fresh folder. Runs R times (5 unless
# given), the disk written back between jobs. Prints one line per run: the four times in
# seconds and the ratios of the window to each of the others.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
runs=${2:-5}

cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 >&2
results=build/bench/results
mkdir -p "$results"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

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
