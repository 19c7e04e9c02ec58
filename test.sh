#!/usr/bin/env bash
# Installs what the build needs, builds Route Twenty and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
