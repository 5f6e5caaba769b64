# shellcheck shell=bash
# Sourced by the scripts that run the program on a virtual X server: start_xvfb WORK starts
# Xvfb with its log and display number in WORK, arranges that it is stopped and WORK removed
# on exit, and sets display to its number once it accepts connections. The server picks a free
# display itself, so two runs side by side (or a server left over from another) never meet on
# one display.
start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    server=$!
    # shellcheck disable=SC2064 # the folder is known now
    trap "kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf '$work'" EXIT
    for _ in $(seq 300); do
        [ -s "$work/display" ] && break
        kill -0 "$server" 2>/dev/null || {
            cat "$work/xvfb.log" >&2
            echo "Xvfb did not start" >&2
            exit 1
        }
        sleep 0.1
    done
    display=$(head -n1 "$work/display")
    [ -n "$display" ] || { echo "Xvfb gave no display within 30 s" >&2; exit 1; }
}
