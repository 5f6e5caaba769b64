#!/usr/bin/env bash
# Builds every fuzzer (preset "fuzz": clang, libFuzzer, address + undefined-behaviour
# sanitizers) and runs each for a bounded time, starting from its committed seed corpus
# (fuzz/corpus/NAME) and the inputs that earlier runs on this machine kept
# (build/fuzz/corpus/NAME). Any crash, sanitizer report, broken invariant, time-out (an input
# that takes over 10 s) or leak stops that fuzzer; the script then names the input it saved
# and fails.
#
#   scripts/fuzz.sh            about 60 s per fuzzer (what CI runs)
#   scripts/fuzz.sh 3600       an hour per fuzzer
#
# On four cores or more the fuzzers run side by side, else one after another. The figures of
# each run (inputs tried, seconds) are printed at the end and appended to
# build/fuzz/results.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS_PER_FUZZER]" >&2
    exit 2
fi

scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

fuzzers=(list_file collision_numbering provisional_rename settings_file session journal_reader
         recovery)
declare -A max_len=([list_file]=65536 [provisional_rename]=16384 [journal_reader]=16384)
out=build/fuzz/runs
mkdir -p "$out"

run_fuzzer() {
    local name=$1
    local work=build/fuzz/corpus/$name artifacts=build/fuzz/artifacts/$name
    mkdir -p "$work" "$artifacts"
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 -artifact_prefix="$artifacts/")
    if [ -n "${max_len[$name]:-}" ]; then
        options+=(-max_len="${max_len[$name]}")
    fi
    "build/fuzz/fuzz/fuzz_$name" "${options[@]}" "$work" "fuzz/corpus/$name" \
        >"$out/$name.log" 2>&1
}

status=0
if [ "$(nproc)" -ge 4 ]; then
    declare -A pids
    for name in "${fuzzers[@]}"; do
        run_fuzzer "$name" &
        pids[$name]=$!
    done
    for name in "${fuzzers[@]}"; do
        wait "${pids[$name]}" || { echo "fuzz_$name FAILED" >&2; status=1; }
    done
else
    for name in "${fuzzers[@]}"; do
        run_fuzzer "$name" || { echo "fuzz_$name FAILED" >&2; status=1; }
    done
fi

stamp=$(date -u +%Y-%m-%dT%H:%M:%SZ)
for name in "${fuzzers[@]}"; do
    log=$out/$name.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    kept=$(find "build/fuzz/corpus/$name" -type f | wc -l)
    line="$stamp fuzz_$name: ${runs:-?} inputs in ${took:-?} s, corpus of $kept inputs"
    echo "$line" | tee -a build/fuzz/results.txt
    if grep -q -E '^(==[0-9]+==ERROR|SUMMARY:|.*invariant broken)' "$log"; then
        grep -E 'invariant broken|ERROR|SUMMARY|Test unit written' "$log" >&2
        status=1
    fi
done
failed=0
for name in "${fuzzers[@]}"; do
    grep -q -E 'invariant broken|==[0-9]+==ERROR|^SUMMARY:' "$out/$name.log" && failed=$((failed + 1))
done
[ "$status" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
echo "fuzz: $(( ${#fuzzers[@]} - failed )) passed, $failed failed"
exit "$status"
