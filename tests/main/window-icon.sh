#!/usr/bin/env bash
# The running program's window carries its icon, as a desktop reads it: the _NET_WM_ICON
# property of the window on a virtual X server (Xvfb, no window manager).
#
#   window-icon.sh PROGRAM              checks that program
#   window-icon.sh --install BUILD_DIR  installs the build into a temporary prefix first and
#                                       checks the program installed there
#
# Ends with 77 (skipped) when Xvfb, xwininfo or xprop is missing; scripts/test.sh installs them.
set -euo pipefail

if [ "${1:-}" = --inside ]; then
    program=$2 work=$3
    cd "$work/cwd"
    # A runtime folder of its own, so that an instance already running elsewhere does not count.
    XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb "$program" &
    pid=$!
    # The main window is the one of the fixed size; Qt's helper windows are tiny.
    window=
    # A loaded machine (a sanitizer build, tests side by side) can take a while to show it.
    for _ in $(seq 300); do
        window=$(xwininfo -root -tree | awk '/ 611x483\+/ { print $1; exit }')
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; exit 1; }
        sleep 0.1
    done
    icon=
    [ -n "$window" ] && icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON)
    kill -TERM "$pid"
    wait "$pid" || true
    if [ -z "$window" ]; then
        echo "no window of 611x483 pixels appeared" >&2
        exit 1
    fi
    # "_NET_WM_ICON = width, height, pixels..." for every picture of the icon.
    if ! [[ $icon =~ ^_NET_WM_ICON\ =\ ([0-9]+),\ ([0-9]+), ]] ||
        [ "${BASH_REMATCH[1]}" -eq 0 ] || [ "${BASH_REMATCH[2]}" -eq 0 ]; then
        echo "the window has no icon: ${icon:0:80}" >&2
        exit 1
    fi
    echo "icon of ${BASH_REMATCH[1]} x ${BASH_REMATCH[2]} pixels on $program"
    exit 0
fi

for tool in Xvfb xwininfo xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/install-deps.sh xvfb xauth x11-utils)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cwd" "$work/runtime"
chmod 700 "$work/runtime"

if [ "${1:-}" = --install ]; then
    cmake --install "${2:?usage: window-icon.sh --install BUILD_DIR}" --prefix "$work/prefix" \
        >/dev/null
    program=$work/prefix/bin/minamori
else
    program=${1:?usage: window-icon.sh PROGRAM | --install BUILD_DIR}
fi

# shellcheck source=tests/main/xvfb.sh
. "$(dirname "$(realpath "$0")")/xvfb.sh"
start_xvfb "$work"
DISPLAY=:$display timeout 60 "$(realpath "$0")" --inside "$program" "$work"
