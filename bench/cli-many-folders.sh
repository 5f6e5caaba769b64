#!/usr/bin/env bash
# One job over many folders, side by side: F folders (16 unless given) of N files each (6,250
# unless given) "【A】file000000.txt"…, list 01 holding "【A】"; the whole run of
# `minamori-cli rename --jobs J --list 1` over the F folders for each J of JOBS ("1 2 4 8"
# unless given); beside them the bare loop of renameat2(RENAME_NOREPLACE) calls through the same
# folders one after another (bench/cli/BareRenameLoop.cpp), and on J threads. Each job gets fresh
# folders, written back to disk before its clock starts. Runs R times (3 unless given). Prints
# one line per run and J: the times in seconds, minamori-cli over the one-after-another loop and
# over the loop on as many threads. Put `taskset -c 0` in front to see one core.
#
#   bench/cli-many-folders.sh [F] [N] [R] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
folders=${1:-16}
count=${2:-6250}
runs=${3:-3}
jobs=${4:-1 2 4 8}

cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 --target minamori-cli minamori_bare_rename_loop >&2
cli=$PWD/build/bench/src/cli/minamori-cli
bare=$PWD/build/bench/bench/minamori_bare_rename_loop
work=$(mktemp -d "${TMPDIR:-/tmp}/minamori-many-bench-XXXXXX")
runtime=$(mktemp -d)
trap 'rm -rf "$work" "$runtime"' EXIT

make_tree() {
    local tree=$1
    rm -rf "$tree"
    mkdir -p "$tree"
    for f in $(seq -w 1 "$folders"); do
        mkdir "$tree/d$f"
        (cd "$tree/d$f" && LC_ALL=C.UTF-8 awk -v n="$count" \
            'BEGIN { for (i = 0; i < n; i++) printf "【A】file%06d.txt\n", i }' | xargs -d '\n' touch)
    done
    sync -f "$tree"
}

check_stripped() {
    if [ "$(find "$1" -name '【A】*' | wc -l)" -ne 0 ] ||
        [ "$(find "$1" -type f | wc -l)" -ne $((folders * count)) ]; then
        echo "cli-many-folders: the job was not done in $1" >&2
        exit 1
    fi
}

bare_time() {  # bare_time [--threads J]
    make_tree "$work/bare"
    "$bare" "$@" "$work/bare/d$(printf "%0${#folders}d" 1)" "【A】" \
        $(for f in $(seq -w 2 "$folders"); do echo "$work/bare/d$f"; done) | cut -f2
    check_stripped "$work/bare"
    rm -rf "$work/bare"
    sync
}

printf 'run\tjobs\tcli_s\tbare_serial_s\tbare_threads_s\tcli/serial\tcli/threads\n'
for run in $(seq 1 "$runs"); do
    serial=$(bare_time)
    for j in $jobs; do
        mkdir -p "$work/wd"
        printf '\r\n\r\n\x81\x79A\x81\x7A\r\n' >"$work/wd/sakujo01.txt"
        make_tree "$work/wd/tree"
        start=$(date +%s.%N)
        (cd "$work/wd" && XDG_RUNTIME_DIR=$runtime "$cli" rename --quiet --jobs "$j" --list 1 \
            tree/d* >/dev/null)
        end=$(date +%s.%N)
        check_stripped "$work/wd/tree"
        rm -rf "$work/wd"
        sync
        threaded=$(bare_time --threads "$j")
        awk -v run="$run" -v j="$j" -v s="$start" -v e="$end" -v b="$serial" -v t="$threaded" \
            'BEGIN { c = e - s; printf "%d\t%d\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\n", run, j, c, b, t,
                     c / b, c / t }'
    done
done
