#!/usr/bin/env bash
# A second start while a window runs finds it before it touches its own working directory: it
# writes nothing there (no settings file made) and ends with 0, also from a folder that cannot
# be written to (a read-only bind mount; skipped where mounting is not allowed).
#
#   second-start.sh PROGRAM
set -euo pipefail
program=$1

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null || true
    fi
    umount "$work/readonly" 2>/dev/null || umount -l "$work/readonly" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
mkdir "$work/first" "$work/writable" "$work/readonly" "$work/readonly/sub"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
if ! mount --bind "$work/readonly" "$work/readonly" 2>/dev/null; then
    echo "cannot bind-mount here: skipped"
    exit 77
fi
if ! mount -o remount,ro,bind "$work/readonly" || touch "$work/readonly/probe" 2>/dev/null; then
    echo "cannot make a read-only bind mount here: skipped"
    exit 77
fi

(cd "$work/first" && exec "$program" 2>/dev/null) &
pid=$!
socket=$work/runtime/minamori-$(id -u).socket
for _ in $(seq 300); do
    [ -S "$socket" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the first window ended" >&2; exit 1; }
    sleep 0.1
done
[ -S "$socket" ] || { echo "the first window never listened" >&2; exit 1; }

failures=0
# second NAME FOLDER ARGUMENT
second() {
    local status=0
    (cd "$2" && exec timeout 20 "$program" "$3") >"$work/output" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        printf 'FAIL %s: status %s\n%s\n' "$1" "$status" "$(cat "$work/output")"
        failures=$((failures + 1))
    elif [ -n "$(ls -A "$2")" ] && [ "$(ls -A "$2")" != sub ]; then
        printf 'FAIL %s: it wrote in its folder: %s\n' "$1" "$(ls -A "$2")"
        failures=$((failures + 1))
    else
        printf 'ok   %s\n' "$1"
    fi
}
second "from a folder it may write to" "$work/writable" .
second "from a folder it cannot write to" "$work/readonly" sub
kill -0 "$pid" || { echo "the first window ended" >&2; exit 1; }
[ "$failures" -eq 0 ]
