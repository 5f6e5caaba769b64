#!/usr/bin/env bash
# The head start of minamori-cli rename: the time from its start (execve) to its first rename,
# on a folder of N files (100,000 unless given) "【A】file000000.txt"…, list 01 holding "【A】".
# Timed by strace --seccomp-bpf on execve and renameat2 only, so that the calls before the
# first rename run unstopped (the renames after it are slowed, and not timed). Runs R times
# (5 unless given); with CLI binaries given, each run times each of them in turn on a fresh
# folder (a build before a change beside one after it), else the bench preset's. Prints one
# line per run, the milliseconds of each.
#
#   bench/cli-head-start.sh [N] [R] [CLI...]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
clis=("$@")
if [ ${#clis[@]} -eq 0 ]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j 4 --target minamori-cli >&2
    clis=("$PWD/build/bench/src/cli/minamori-cli")
fi
scripts/install-deps.sh strace >&2
work=$(mktemp -d "${TMPDIR:-/tmp}/minamori-head-start-XXXXXX")
runtime=$(mktemp -d)
trap 'rm -rf "$work" "$runtime"' EXIT

printf 'run'
for cli in "${clis[@]}"; do printf '\t%s_ms' "$(basename "$cli")"; done
printf '\n'
for run in $(seq 1 "$runs"); do
    printf '%d' "$run"
    for cli in "${clis[@]}"; do
        rm -rf "$work/wd"
        mkdir -p "$work/wd/files"
        printf '\r\n\r\n\x81\x79A\x81\x7A\r\n' >"$work/wd/sakujo01.txt"
        (cd "$work/wd/files" && LC_ALL=C.UTF-8 awk -v n="$count" \
            'BEGIN { for (i = 0; i < n; i++) printf "【A】file%06d.txt\n", i }' | xargs -d '\n' touch)
        sync -f "$work/wd/files"
        (cd "$work/wd" && XDG_RUNTIME_DIR=$runtime strace -f --seccomp-bpf -ttt -e trace=execve,renameat2 \
            -o "$work/trace" "$cli" rename --quiet --list 1 files >/dev/null)
        awk '/execve\(/ && !start { start = $2 } /renameat2\(/ && !first { first = $2 }
             END { printf "\t%.1f", (first - start) * 1000 }' "$work/trace"
    done
    printf '\n'
done
