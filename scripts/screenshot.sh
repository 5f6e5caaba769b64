#!/usr/bin/env bash
# Makes docs/screenshot.png: starts Minamori under a virtual X server (Xvfb, no window manager,
# so the window has no title bar) in a fresh sample working directory, presses the provisional
# renaming button, selects a file of the file list (its provisional name, level with it, is
# marked beside it; the sample's numbered name and the files that keep their names show their
# own marks) and captures the window. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

# Run again by xvfb-run, inside the virtual display: start, click, capture.
if [ "${1:-}" = --inside ]; then
    program=$2 sample=$3 runtime=$4 output=$5
    # A runtime folder of its own, so that a Minamori already running for this user does not
    # count as another instance.
    (cd "$sample" && XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb exec "$program") &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name 'ミナモリ' | head -n 1)
    # Command1 (" 削除リストに従い 名前を仮変更する") stands at 8,32 and is 113 x 41 pixels.
    xdotool mousemove --window "$window" 64 52 click 1
    # A file of File1 (at 8,264, rows 13 pixels high), the third row: "【A】報告書.txt", whose
    # new name is neither numbered nor kept, so that its own mark shows plainly.
    sleep 0.5
    xdotool mousemove --window "$window" 60 297 click 1
    # The window repaints on its own event loop; give it a moment before the capture.
    sleep 1
    import -window "$window" "$output"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    exit 0
fi

scripts/install-deps.sh xvfb xauth x11-utils xdotool imagemagick
cmake --preset release >/dev/null
cmake --build --preset release -j 4 --target minamori

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample=$(scripts/make-sample.sh "$work/sample")
mkdir -p "$work/runtime" docs
chmod 700 "$work/runtime"

xvfb-run --auto-servernum --server-args='-screen 0 800x600x24' \
    "$PWD/scripts/screenshot.sh" --inside "$PWD/build/release/src/main/minamori" "$sample" \
    "$work/runtime" "$PWD/docs/screenshot.png"
echo "Wrote docs/screenshot.png"
