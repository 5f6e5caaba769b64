#!/usr/bin/env bash
# minamori-cli rename, side by side: a folder of N files (100,000 unless given)
# "【A】file000000.txt"…, list 01 holding "【A】", the whole run of `minamori-cli rename` (start,
# list, folder read, provisional renaming, journal, renames, output to /dev/null); a bare loop
# of renameat2(RENAME_NOREPLACE) calls on the same names (bench/cli/BareRenameLoop.cpp); perl
# "rename" and "mmv" doing only the renames (bench/compare-renamers.sh). Each job gets a fresh
# folder, written back to disk before its clock starts. Runs R times (5 unless given). Prints
# one line per run: the four times in seconds and the ratios of minamori-cli to each of the
# others.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
runs=${2:-5}

cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 --target minamori-cli minamori_bare_rename_loop >&2
cli=$PWD/build/bench/src/cli/minamori-cli
bare=$PWD/build/bench/bench/minamori_bare_rename_loop
results=build/bench/results
mkdir -p "$results"
work=$(mktemp -d "${TMPDIR:-/tmp}/minamori-cli-bench-XXXXXX")
# A runtime folder of its own, as the program gets when started by hand.
runtime=$(mktemp -d)
trap 'rm -rf "$work" "$runtime"' EXIT

make_folder() {
    local folder=$1
    mkdir "$folder"
    (cd "$folder" && LC_ALL=C.UTF-8 awk -v n="$count" \
        'BEGIN { for (i = 0; i < n; i++) printf "【A】file%06d.txt\n", i }' | xargs -d '\n' touch)
    sync -f "$folder"
}

check_stripped() {
    local folder=$1
    if [ "$(find "$folder" -name '【A】*' | wc -l)" -ne 0 ] ||
        [ "$(find "$folder" -type f | wc -l)" -ne "$count" ]; then
        echo "cli-renaming: the job was not done in $folder" >&2
        exit 1
    fi
}

printf 'run\tcli_s\tbare_loop_s\trename_s\tmmv_s\tcli/bare\tcli/rename\tcli/mmv\n'
for run in $(seq 1 "$runs"); do
    out=$results/cli-$run.tsv
    : >"$out"
    # The working directory: list 01 with the head in CP932, title and replacement empty.
    rm -rf "$work/wd"
    mkdir "$work/wd"
    printf '\r\n\r\n\x81\x79A\x81\x7A\r\n' >"$work/wd/sakujo01.txt"
    make_folder "$work/wd/files"
    start=$(date +%s.%N)
    (cd "$work/wd" && XDG_RUNTIME_DIR=$runtime "$cli" rename --list 1 files >/dev/null)
    end=$(date +%s.%N)
    check_stripped "$work/wd/files"
    awk -v s="$start" -v e="$end" 'BEGIN { printf "cli\t%.3f\n", e - s }' >>"$out"
    rm -rf "$work/wd"
    sync

    make_folder "$work/bare"
    "$bare" "$work/bare" "【A】" >>"$out"
    check_stripped "$work/bare"
    rm -rf "$work/bare"
    sync

    bench/compare-renamers.sh "$count" plain | cut -f1,2 >>"$out"
    sync
    awk -F'\t' -v run="$run" '
        $1 == "cli" { c = $2 } $1 == "bare_loop" { b = $2 } $1 == "rename" { r = $2 }
        $1 == "mmv" { m = $2 }
        END { printf "%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\t%.2f\n", run, c, b, r, m,
              c / b, c / r, c / m }' "$out"
done
