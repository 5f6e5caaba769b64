#!/usr/bin/env bash
# --help and --version answer on the terminal without a display and end with 0; an option the
# program does not know ends with 2 and the usage on the standard error. The toolkit's own
# options are left to it.
#
#   help-and-version.sh PROGRAM VERSION
set -euo pipefail
program=$1
version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
cd "$work"

failures=0
# check NAME EXPECTED_STATUS EXPECTED_STDOUT_START EXPECTED_STDERR_START ARGUMENTS...
check() {
    local name=$1 expected=$2 out=$3 err=$4 status=0
    shift 4
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
        timeout 20 "$program" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    if [ "$status" -ne "$expected" ] || [[ "$(cat "$work/stdout")" != "$out"* ]] ||
        [[ "$(cat "$work/stderr")" != "$err"* ]]; then
        printf 'FAIL %s: status %s\nstdout:\n%s\nstderr:\n%s\n' "$name" "$status" \
            "$(cat "$work/stdout")" "$(cat "$work/stderr")"
        failures=$((failures + 1))
        return
    fi
    printf 'ok   %s\n' "$name"
}

usage='使い方:
  minamori [FOLDER]'
check "--help" 0 "$usage" "" --help
check "-h" 0 "$usage" "" -h
check "--version" 0 "minamori $version" "" --version
check "--help after a toolkit option and its value" 0 "$usage" "" -platform offscreen --help
check "an unknown option" 2 "" "不明なオプションです: --bogus

$usage" --bogus
check "an unknown option after a folder" 2 "" "不明なオプションです: -x" some-folder -x
# Nothing was made where the program was started.
leftovers=$(find "$work" -mindepth 1 -maxdepth 1 ! -name runtime ! -name stdout ! -name stderr)
if [ -n "$leftovers" ]; then
    printf 'FAIL the program left files in its working directory:\n%s\n' "$leftovers"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
