#!/usr/bin/env bash
# scripts/start.sh, with cmake, dpkg-query and the program replaced by stand-ins: once built
# it prints one line, where the sample working directory is; while something compiles, the
# build's whole output shows; a failed build shows its errors and starts nothing.
#
#   start-script.sh PATH_TO_START_SH
set -euo pipefail
start=${1:?usage: start-script.sh PATH_TO_START_SH}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/src/main"
cat >"$work/bin/cmake" <<'STANDIN'
#!/bin/sh
# Configuring says nothing; building prints what the case recorded and ends as it says.
[ "$1" = --build ] || exit 0
cat "$BUILD_OUTPUT"
exit "$BUILD_STATUS"
STANDIN
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\npwd >"%s/ran-in"\n' "$work" >"$work/build/src/main/minamori"
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query" "$work/build/src/main/minamori"

idle='[ 65%] Built target minamori_core
[ 67%] Automatic MOC for target minamori_window
[ 67%] Built target minamori_window_autogen
[ 97%] Built target minamori_window
[100%] Built target minamori'
compiling='[ 65%] Built target minamori_core
[ 67%] Automatic MOC for target minamori_window
[ 67%] Built target minamori_window_autogen
[ 97%] Built target minamori_window
[ 98%] Building CXX object src/main/CMakeFiles/minamori.dir/main.cpp.o
[100%] Linking CXX executable minamori
[100%] Built target minamori'
failing='[ 65%] Built target minamori_core
main.cpp:1:1: error: expected declaration
gmake[2]: *** [main.o] Error 1'

failures=0
# check NAME BUILD_OUTPUT BUILD_STATUS EXPECTED_STATUS EXPECTED_OUTPUT PROGRAM_RUNS
check() {
    local name=$1 status=0
    printf '%s\n' "$2" >"$work/build-output"
    rm -f "$work/ran-in"
    PATH=$work/bin:$PATH DISPLAY=:0 BUILD_OUTPUT=$work/build-output BUILD_STATUS=$3 \
        MINAMORI_BUILD_DIR=$work/build MINAMORI_SAMPLE_DIR=$work/sample \
        "$start" >"$work/output" 2>&1 || status=$?
    local output
    output=$(cat "$work/output")
    if [ "$status" -ne "$4" ] || [ "$output" != "$5" ]; then
        printf 'FAIL %s: status %s, output:\n%s\n' "$name" "$status" "$output"
        failures=$((failures + 1))
        return
    fi
    if [ "$6" = runs ] && [ "$(cat "$work/ran-in" 2>/dev/null)" != "$work/sample" ]; then
        printf 'FAIL %s: the program did not start in the sample folder\n' "$name"
        failures=$((failures + 1))
        return
    fi
    if [ "$6" = "does not run" ] && [ -e "$work/ran-in" ]; then
        printf 'FAIL %s: the program started after a failed build\n' "$name"
        failures=$((failures + 1))
        return
    fi
    printf 'ok   %s\n' "$name"
}

line="Sample working directory: $work/sample"
check "built already: one line" "$idle" 0 0 "$line" runs
check "something compiles: the whole build output" "$compiling" 0 0 "$compiling
$line" runs
check "the build fails: its errors, nothing started" "$failing" 2 2 "$failing" "does not run"
[ "$failures" -eq 0 ]
