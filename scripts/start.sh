#!/usr/bin/env bash
# Builds Minamori and starts it on a sample working directory (sample lists and a folder of
# sample files to rename). Installs whatever packages are missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Minamori is a desktop program and needs a display; none was found (DISPLAY is not set)." >&2
    exit 1
fi

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target minamori

sample=$(scripts/make-sample.sh "${MINAMORI_SAMPLE_DIR:-$HOME/.local/share/minamori-sample}")
cd "$sample"
exec "$OLDPWD/build/release/src/main/minamori"
