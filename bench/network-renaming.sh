#!/usr/bin/env bash
# Renaming on a network volume, side by side: a folder of N files (5,000 unless given)
# "【A】file000000.txt"… on the mounted folder MOUNT (for example the sshfs mount of
# ../shared/tools/sshfs-loopback.sh), list 01 holding "【A】"; the whole run of `minamori-cli
# rename` (its working directory, and so its journal, on the local disk), the whole renaming
# through the window (minamori_window_bench N --whole-renaming, its working directory on MOUNT),
# the plain loop of renameat calls (minamori_bare_rename_loop --plain: such volumes know no
# RENAME_NOREPLACE) and mmv, each on a fresh folder. Then the system calls of each, counted
# by strace -c -f in a run of their own, per file. Runs R times (3 unless given).
#
#   bench/network-renaming.sh MOUNT [N] [R]
set -euo pipefail
cd "$(dirname "$0")/.."
mount=${1:?usage: bench/network-renaming.sh MOUNT [N] [R]}
count=${2:-5000}
runs=${3:-3}

cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 >&2
scripts/install-deps.sh mmv strace >&2
cli=$PWD/build/bench/src/cli/minamori-cli
bare=$PWD/build/bench/bench/minamori_bare_rename_loop
window=$PWD/build/bench/bench/minamori_window_bench
local=$(mktemp -d "${TMPDIR:-/tmp}/minamori-net-bench-XXXXXX")
remote=$(mktemp -d "$mount/minamori-net-bench-XXXXXX")
runtime=$(mktemp -d)
trap 'rm -rf "$local" "$remote" "$runtime"' EXIT
printf '\r\n\r\n\x81\x79A\x81\x7A\r\n' >"$local/sakujo01.txt"

make_folder() {
    rm -rf "$1"
    mkdir "$1"
    (cd "$1" && LC_ALL=C.UTF-8 awk -v n="$count" \
        'BEGIN { for (i = 0; i < n; i++) printf "【A】file%06d.txt\n", i }' | xargs -d '\n' touch)
}

check_stripped() {
    if [ "$(find "$1" -name '【A】*' | wc -l)" -ne 0 ] ||
        [ "$(find "$1" -type f | wc -l)" -ne "$count" ]; then
        echo "network-renaming: the job was not done in $1" >&2
        exit 1
    fi
}

seconds() {  # seconds COMMAND...: the wall time of the command
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

cli_job() { (cd "$local" && XDG_RUNTIME_DIR=$runtime "$@" "$cli" rename --quiet --list 1 "$remote/files"); }
loop_job() { "$@" "$bare" --plain "$remote/files" "【A】"; }
mmv_job() { (cd "$remote/files" && "$@" mmv '【A】*' '#1'); }
window_time() {
    TMPDIR=$remote XDG_RUNTIME_DIR=$runtime "$window" "$count" --whole-renaming 2>/dev/null |
        awk -F'\t' '$1 == "whole.window" { printf "%.3f", $2 / 1000 }' || true
}

printf 'run\tcli_s\twindow_s\tloop_s\tmmv_s\tcli/loop\twindow/loop\tcli/mmv\twindow/mmv\n'
for run in $(seq 1 "$runs"); do
    rm -f "$local"/minamori-*journal*.txt
    make_folder "$remote/files"
    c=$(seconds cli_job)
    check_stripped "$remote/files"
    make_folder "$remote/files"
    l=$(loop_job | cut -f2)
    check_stripped "$remote/files"
    make_folder "$remote/files"
    m=$(seconds mmv_job)
    check_stripped "$remote/files"
    rm -rf "$remote/files"
    w=$(window_time)
    awk -v run="$run" -v c="$c" -v w="$w" -v l="$l" -v m="$m" 'BEGIN {
        printf "%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\t%.2f\t%.2f\n", run, c, w, l, m,
            c / l, w / l, c / m, w / m }'
done

# System calls per file (each one on the volume is at least one request to the server).
per_file() {
    awk -v n="$count" '$NF == "total" { printf "%.2f", $4 / n }' "$1"
}
rm -f "$local"/minamori-*journal*.txt
make_folder "$remote/files"
cli_job strace -f -c -o "$local/cli.strace" >/dev/null
make_folder "$remote/files"
loop_job strace -f -c -o "$local/loop.strace" >/dev/null
make_folder "$remote/files"
mmv_job strace -f -c -o "$local/mmv.strace" >/dev/null
printf 'calls per file\tcli %s\tloop %s\tmmv %s\n' "$(per_file "$local/cli.strace")" \
    "$(per_file "$local/loop.strace")" "$(per_file "$local/mmv.strace")"
