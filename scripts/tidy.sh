#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over the core's sources (the dev build's
# compile_commands.json tells it how each file is built). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
mapfile -t files < <(git ls-files 'src/*.cpp' ':!src/window/*' ':!src/main/*')
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/dev --quiet 2> >(grep -v "warnings generated" >&2)
