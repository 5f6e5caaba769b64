#!/usr/bin/env bash
# Builds Minamori and starts it on a sample working directory (sample lists and a folder of
# sample files to rename). Installs whatever packages are missing first. Once everything is
# built it says one thing only: where the sample working directory is; the build's progress
# shows only when something is compiled.
#
# MINAMORI_SAMPLE_DIR chooses the sample working directory (~/.local/share/minamori-sample),
# MINAMORI_BUILD_DIR the build folder (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Minamori is a desktop program and needs a display; none was found (DISPLAY is not set)." >&2
    exit 1
fi

# Passes the build's output through, unless it only says that every target is up to date:
# lines are held back until one tells of real work (a compile, a link, an error), then shown
# from the start.
quiet_when_up_to_date() {
    awk '
        !shown && /Built target |Automatic (MOC|UIC|RCC)|Consolidate compiler generated dependencies/ {
            held[++count] = $0
            next
        }
        !shown {
            for (i = 1; i <= count; ++i) print held[i]
            shown = 1
        }
        { print; fflush() }
    '
}

build=${MINAMORI_BUILD_DIR:-$PWD/build/release}
scripts/install-deps.sh
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target minamori 2>&1 | quiet_when_up_to_date

sample=$(scripts/make-sample.sh "${MINAMORI_SAMPLE_DIR:-$HOME/.local/share/minamori-sample}")
echo "Sample working directory: $sample"
cd "$sample"
exec "$build/src/main/minamori"
