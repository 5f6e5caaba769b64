#!/usr/bin/env bash
# minamori-cli undo beside the commit it takes back: a folder of N files (100,000 unless given)
# "【A】file000000.txt"…, list 01 holding "【A】"; `minamori-cli rename --list 1` timed, then
# `minamori-cli undo --yes` of the same folder timed (start, journal read, folder listing, the
# undo's journal, renames, output to /dev/null), the disk written back between the two. Runs R
# times (5 unless given), each on a fresh folder. Prints one line per run: the two times in
# seconds and the undo's over the commit's. MINAMORI_CLI names another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
runs=${2:-5}

if [ -z "${MINAMORI_CLI:-}" ]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j 4 --target minamori-cli >&2
fi
cli=${MINAMORI_CLI:-$PWD/build/bench/src/cli/minamori-cli}
work=$(mktemp -d "${TMPDIR:-/tmp}/minamori-undo-bench-XXXXXX")
runtime=$(mktemp -d)
trap 'rm -rf "$work" "$runtime"' EXIT

timed() {
    local start end
    start=$(date +%s.%N)
    (cd "$work/wd" && XDG_RUNTIME_DIR=$runtime "$cli" "$@" >/dev/null)
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

printf 'run\tcommit_s\tundo_s\tundo/commit\n'
for run in $(seq 1 "$runs"); do
    rm -rf "$work/wd"
    mkdir "$work/wd"
    printf '\r\n\r\n\x81\x79A\x81\x7A\r\n' >"$work/wd/sakujo01.txt"
    mkdir "$work/wd/files"
    (cd "$work/wd/files" && LC_ALL=C.UTF-8 awk -v n="$count" \
        'BEGIN { for (i = 0; i < n; i++) printf "【A】file%06d.txt\n", i }' | xargs -d '\n' touch)
    sync -f "$work/wd/files"
    commit=$(timed rename --list 1 files)
    sync -f "$work/wd/files"
    undo=$(timed undo --yes files)
    if [ "$(find "$work/wd/files" -name '【A】*' | wc -l)" -ne "$count" ]; then
        echo "cli-undo: the undo did not give every file its old name back" >&2
        exit 1
    fi
    awk -v run="$run" -v c="$commit" -v u="$undo" \
        'BEGIN { printf "%d\t%.3f\t%.3f\t%.2f\n", run, c, u, u / c }'
done
