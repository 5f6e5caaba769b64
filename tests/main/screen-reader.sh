#!/usr/bin/env bash
# What a screen reader learns of the running program's window over AT-SPI (screen-reader.py
# says what is checked): the program on a virtual X server (Xvfb), in a private D-Bus session
# with its own accessibility bus, with Qt's accessibility switched on as a screen reader does.
#
#   screen-reader.sh PROGRAM
#
# Ends with 77 (skipped) when Xvfb, dbus-run-session, the accessibility bus or Python's Atspi
# is missing; scripts/test.sh installs them.
set -euo pipefail
python=/usr/bin/python3  # the one that Debian's Python packages are installed for
bus_launcher=/usr/libexec/at-spi-bus-launcher

if [ "${1:-}" = --inside ]; then
    program=$2 work=$3
    "$bus_launcher" --launch-immediately 2>"$work/bus.log" &
    bus=$!
    (cd "$work/cwd" && HOME=$work/home XDG_CONFIG_HOME=$work/home/config \
        XDG_DATA_HOME=$work/home/data XDG_STATE_HOME=$work/home/state \
        XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/runtime \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
        exec "$program" "$work/cwd/files/sub") 2>"$work/program.log" &
    pid=$!
    status=0
    timeout 60 "$python" "$(dirname "$(realpath "$0")")/screen-reader.py" \
        "$work/cwd/files/sub" "$work/cwd" || status=$?
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kill -TERM "$bus" 2>/dev/null || true
    wait "$bus" 2>/dev/null || true
    [ "$status" -eq 0 ] || { cat "$work/program.log" >&2; exit 1; }
    echo "the window tells a screen reader its roles, names, values and levels"
    exit 0
fi

program=$(realpath "${1:?usage: screen-reader.sh PROGRAM}")
for tool in Xvfb dbus-run-session "$bus_launcher" "$python"; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/install-deps.sh xvfb dbus at-spi2-core)"
        exit 77
    fi
done
if ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    echo "skipped: Python's Atspi is missing (scripts/install-deps.sh python3-gi gir1.2-atspi-2.0)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cwd/files/sub/one" "$work/cwd/files/sub/two" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
touch "$work/cwd/files/sub/a.txt"

# shellcheck source=tests/main/xvfb.sh
. "$(dirname "$(realpath "$0")")/xvfb.sh"
start_xvfb "$work"
DISPLAY=:$display timeout 90 dbus-run-session -- "$(realpath "$0")" --inside "$program" "$work"
