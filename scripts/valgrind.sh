#!/usr/bin/env bash
# Runs the test programs of the dev build under valgrind's memcheck: any invalid read or write,
# use of an uninitialised value, bad free or definite leak fails the run.
#
#   - every core test program (GoogleTest); the two scale tests (100,000 files, list files of
#     100 MB) are left out here, where they would take hours; the dev and asan builds run them;
#   - every window test program (Qt Test, real widgets on the offscreen platform): a handler that
#     touches a widget from inside Qt's own change of it writes into memory Qt has freed, inside
#     Qt, where the address sanitizer does not look;
#   - a scripted session of the program itself on a virtual X server (tests/main/session.sh).
#
# Reports of Qt, fontconfig, glib and the X libraries themselves are suppressed by
# scripts/valgrind-qt.supp, each for a reason given there. JOBS programs run side by side
# (nproc unless set). Installs whatever packages are missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

# Xvfb, xauth, x11-utils and xdotool: the scripted session on a virtual X server.
scripts/install-deps.sh xvfb xauth x11-utils xdotool
jobs=${JOBS:-$(nproc)}
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"

out=build/dev/valgrind
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
suppressions=$(realpath scripts/valgrind-qt.supp)
export suppressions

# The longest first, so that they do not end the run alone.
programs=(build/dev/tests/window/window_WindowTextBoxTest)
for program in build/dev/tests/window/window_* build/dev/tests/main/window_* \
    build/dev/tests/*_tests; do
    [ -x "$program" ] && [ -f "$program" ] && [[ " ${programs[*]} " != *" $program "* ]] &&
        programs+=("$program")
done

# Prints the report of a run that failed: the errors valgrind found, else the program's end.
report_failure() {
    local name=$1
    echo "$name: FAILED under memcheck (see $out/$name.*)" >&2
    grep -h -A20 'ERROR SUMMARY: [1-9]\|Invalid\|uninitialised\|definitely lost' \
        "$out/$name".*.log >&2 || tail -20 "$out/$name.out" >&2
}

# memcheck as every run here takes it.
memcheck() {
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
        --num-callers=30 --suppressions="$suppressions" "$@"
}

run_program() {
    local program=$1 name home
    name=$(basename "$program")
    # The window tests' Qt writes caches and settings under HOME and the XDG folders: private.
    home=$(mktemp -d)
    mkdir -m 700 "$home/runtime"
    local args=()
    [[ $name == *_tests ]] && args=(--gtest_filter='-*HundredThousand*:*HundredMegabytes*')
    if HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/config \
        XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data LC_ALL=C.UTF-8 \
        memcheck --log-file="$out/$name.%p.log" "$program" "${args[@]}" \
        >"$out/$name.out" 2>&1; then
        rm -rf "$home"
        echo "$name: no memcheck errors"
        return 0
    fi
    rm -rf "$home"
    report_failure "$name"
    return 1
}
export -f memcheck run_program report_failure
export out

status=0
started=$SECONDS
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_program "$@"' _ {} ||
    status=1

echo "== memcheck: the program's scripted session"
if tests/main/session.sh --memcheck "$suppressions" "$out" build/dev/src/main/minamori \
    >"$out/session.out" 2>&1; then
    echo "session: no memcheck errors"
else
    cat "$out/session.out" >&2
    report_failure session
    status=1
fi

# GoogleTest counts "[       OK ]" lines; Qt Test ends with "Totals: N passed, M failed".
passed=$(cat "$out"/*_tests.out 2>/dev/null | grep -c '^\[       OK \]' || true)
failed=$(cat "$out"/*_tests.out 2>/dev/null | grep -c '^\[  FAILED  \] [A-Za-z]' || true)
while read -r p f; do
    passed=$((passed + p))
    failed=$((failed + f))
done < <(sed -n 's/^Totals: \([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2/p' "$out"/window_*.out)
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1  # a memcheck error in a test that passed
fi
echo "memcheck: $passed passed, $failed failed, in $((SECONDS - started)) s"
exit "$status"
