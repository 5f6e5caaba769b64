#!/usr/bin/env bash
# A session of the program as a user has it, on a virtual X server (Xvfb, no window manager),
# driven by the X test extension (xdotool): started on a folder of 302 files, the provisional
# renaming and Enter on its message, a click on a file and 39 notches of the mouse wheel there,
# a folder of 2,000 files handed in by a second start, its provisional renaming, the commit,
# Ctrl+Z and Enter on its question, then the exit button. The names on disk are checked after
# the commit and after the undo.
#
#   session.sh PROGRAM                               runs the program as it is
#   session.sh --memcheck SUPPRESSIONS OUT PROGRAM   runs each start of it under valgrind's
#                                                    memcheck (logs OUT/session.PID.log): any
#                                                    error fails the session
#
# Ends with 77 (skipped) when Xvfb, xwininfo or xdotool is missing; scripts/test.sh installs
# them.
set -euo pipefail
export LC_ALL=C.UTF-8  # file names in UTF-8, and ls sorting them bytewise
self=$(realpath "$0") started_in=$PWD arguments=("$@")

memcheck=()
if [ "${1:-}" = --memcheck ]; then
    # shellcheck disable=SC2054  # the commas belong to valgrind's options
    memcheck=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect
        --num-callers=30 --child-silent-after-fork=yes --suppressions="$2"
        --log-file="$3/session.%p.log")
    shift 3
fi
program=$(realpath "${1:?usage: session.sh [--memcheck SUPPRESSIONS OUT] PROGRAM}")

for tool in Xvfb xwininfo xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/install-deps.sh xvfb x11-utils xdotool)"
        exit 77
    fi
done

work=$(mktemp -d)
DISPLAY=
server=
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "session: $*" >&2
    if [ -n "$server" ] && ! kill -0 "$server" 2>/dev/null; then
        echo "session: the X server on $DISPLAY had ended" >&2
    fi
    [ -s "$work/xvfb.log" ] && sed 's/^/Xvfb: /' "$work/xvfb.log" >&2
    exit 1
}

# "【A】資料_000001.txt" ... in a folder; the list 【A】 renames each to "資料_000001.txt".
numbered_files() {
    local folder=$1 count=$2
    mkdir -p "$folder"
    (cd "$folder" && seq -f '【A】資料_%06g.txt' 1 "$count" | xargs touch)
}
numbered_files "$work/first" 300
touch "$work/first/【A】.txt" "$work/first/【A】.log"  # they would hide: kept, with a message
numbered_files "$work/second" 2000
first_names=$(ls "$work/first")
second_names=$(ls "$work/second")
renamed_names=$(ls "$work/second" | sed 's/^【A】//')

# The working directory holds list 1: no title, no replacement, the entry 【A】 (CP932).
mkdir -p "$work/cwd" "$work/home"
mkdir -m 700 "$work/runtime"
printf '\r\n\r\n\x81\x79A\x81\x7a\r\n' >"$work/cwd/sakujo01.txt"
cd "$work/cwd"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/config \
    XDG_CACHE_HOME=$work/home/cache XDG_DATA_HOME=$work/home/data
# No OpenGL: the window draws with the CPU, and no graphics driver takes part. No session bus
# either (the desktop's services are not the program's): an address that refuses at once,
# where none at all would have the bus library start one by a helper program.
export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus

# The server picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
# A loaded machine may let the server take its first client only some time after it named its
# display.
for _ in $(seq 300); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.1
done
xwininfo -root >/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb takes no connection"; }

# Waits until the program has had nothing to do for a second (its processor time stands
# still): what a click or a key started has ended. Under memcheck a step takes many seconds.
wait_idle() {
    local last='' now stable=0
    for _ in $(seq 1800); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended unexpectedly"
        now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        if [ "$now" = "$last" ]; then
            stable=$((stable + 1))
            [ "$stable" -ge 5 ] && return 0
        else
            stable=0
        fi
        last=$now
        sleep 0.2
    done
    fail "the program never came to rest"
}

# The window of the program's fixed size; Qt's helper windows are tiny.
main_window() {
    xwininfo -root -tree | awk '/ 611x483\+/ { print $1; exit }'
}

# The program's other windows on screen (message boxes, questions), by its window title.
other_windows() {
    local title
    title=$(xdotool getwindowname "$window")
    xdotool search --onlyvisible --name "^$title\$" 2>/dev/null |
        while read -r id; do [ "$((id))" -ne "$((window))" ] && echo "$id"; done || true
}

# Clicks the place (x, y) of the window, as the left mouse button does.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    wait_idle
}

# Answers the one message box or question on screen with Enter (its default button).
press_enter_in_box() {
    local boxes
    boxes=$(other_windows)
    [ "$(wc -w <<<"$boxes")" -eq 1 ] || fail "$1: expected one message box, found: ${boxes:-none}"
    xdotool windowfocus --sync "$boxes" key Return
    wait_idle
    [ -z "$(other_windows)" ] || fail "$1: the message box stayed after Enter"
}

"${memcheck[@]}" "$program" "$work/first" 2> >(tee "$work/first.err" >&2) &
pid=$!
window=
for _ in $(seq 1200); do
    window=$(main_window)
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        # Now and then, with other virtual X servers starting beside this one, the program
        # finds no server on the display that answered a moment ago. That is no fault of the
        # program: the whole session starts again once, on a server of its own.
        if grep -q "could not connect to display" "$work/first.err" &&
            [ -z "${SESSION_STARTED_AGAIN:-}" ]; then
            echo "session: no X server on $DISPLAY for the program; starting again" >&2
            pid=
            cleanup
            cd "$started_in"
            SESSION_STARTED_AGAIN=1 exec "$self" "${arguments[@]}"
        fi
        fail "the program ended before showing its window"
    fi
    sleep 0.1
done
[ -n "$window" ] || fail "no window of 611x483 pixels appeared"
wait_idle

# The places of the controls in the window (its fixed layout, in pixels).
command1=(64 52) command2=(184 52) command4=(192 98) file1=(152 357)

click_at "${command1[@]}"
press_enter_in_box "the provisional renaming of the first folder"

click_at "${file1[@]}"  # a file selected, and so marked on its line of the preview
for _ in $(seq 39); do
    xdotool click 5  # the wheel, one notch towards the end of the list
done
wait_idle

# A second start hands its folder to the running window and ends.
"${memcheck[@]}" "$program" "$work/second" || fail "the second start failed ($?)"
wait_idle

click_at "${command1[@]}"
[ -z "$(other_windows)" ] || fail "the provisional renaming of 2,000 files told something"
click_at "${command2[@]}"
[ "$(ls "$work/second")" = "$renamed_names" ] ||
    fail "the commit did not give the previewed names: $(diff <(echo "$renamed_names") \
<(ls "$work/second") | head -5)"

xdotool windowfocus --sync "$window" key ctrl+z
wait_idle
press_enter_in_box "the undo"
[ "$(ls "$work/second")" = "$second_names" ] || fail "the undo did not give the names back"
[ "$(ls "$work/first")" = "$first_names" ] || fail "the first folder changed"

xdotool mousemove --window "$window" "${command4[@]}" click 1
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with $status (99: memcheck found errors)"
echo "session: 2,000 files committed and undone through the window"
