#!/usr/bin/env bash
# Runs every core test program of the dev build under valgrind's memcheck: any invalid read or
# write, use of an uninitialised value, bad free or definite leak fails the run. The two
# scale tests (100,000 files, list files of 100 MB) are left out here, where they would take
# hours; the dev and asan builds run them. Installs whatever packages are missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"

programs=(build/dev/tests/*_tests)
out=build/dev/valgrind
rm -rf "$out"
mkdir -p "$out"
run_program() {
    local program=$1 name
    name=$(basename "$program")
    if LC_ALL=C.UTF-8 valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
        --num-callers=30 --log-file="$out/$name.%p.log" \
        "$program" --gtest_filter='-*HundredThousand*:*HundredMegabytes*' \
        >"$out/$name.out" 2>&1; then
        echo "$name: no memcheck errors ($(grep -c '^\[       OK \]' "$out/$name.out") tests)"
        return 0
    fi
    echo "$name: FAILED under memcheck (see $out/$name.*)" >&2
    grep -h -A20 'ERROR SUMMARY: [1-9]\|Invalid\|uninitialised\|definitely lost' \
        "$out/$name".*.log >&2 || tail -20 "$out/$name.out" >&2
    return 1
}
export -f run_program
export out
status=0
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_program "$@"' _ {} || status=1

passed=$(cat "$out"/*.out | grep -c '^\[       OK \]' || true)
failed=$(cat "$out"/*.out | grep -c '^\[  FAILED  \] [A-Za-z]' || true)
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1  # a memcheck error in a test that passed
fi
echo "memcheck: $passed passed, $failed failed"
exit "$status"
