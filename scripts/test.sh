#!/usr/bin/env bash
# Builds Minamori and runs every test: the normal build, then the address + undefined-behaviour
# sanitizer build; then every fuzzer for a bounded time (FUZZ_SECONDS each, 60 unless set) and
# the core tests, the window tests and a scripted session of the program under valgrind's
# memcheck. Installs whatever packages are missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

# Xvfb, xauth and x11-utils: the program tests that read the running window from an X server;
# xdotool: the one that drives a whole session there.
# lintian and appstream: the checks of the package and of its AppStream file.
# desktop-file-utils and xdg-utils: the checks of the desktop entry and of the default for folders.
# dbus, at-spi2-core, python3-gi and gir1.2-atspi-2.0: what a screen reader learns of the window.
scripts/install-deps.sh xvfb xauth x11-utils xdotool lintian appstream desktop-file-utils xdg-utils \
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0
jobs=$(nproc)

for preset in dev asan; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset tests"
    ctest --preset "$preset" -j "$jobs"
done

echo "== format and lint"
scripts/format.sh --check
scripts/tidy.sh

echo "== fuzzers"
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
echo "== memcheck"
scripts/valgrind.sh
