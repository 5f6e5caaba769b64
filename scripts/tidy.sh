#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over every C++ source of the program and its
# tests: the core, the window, main and the test programs (the dev build's
# compile_commands.json tells it how each file is built; clang is told to pass over the GCC-only
# warning options there). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
# The window's and the tests' generated sources (moc) must exist before they are read.
cmake --build --preset dev -j "$(nproc)" >/dev/null
mapfile -t files < <(git ls-files 'src/*.cpp' 'tests/*.cpp')
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/dev --quiet --extra-arg=-Wno-unknown-warning-option 2> >(grep -v "warnings generated" >&2)
