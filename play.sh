#!/usr/bin/env bash
# Installs what the game needs, builds it and plays: a window where there is a display; where
# there is none, a message and the headless autopilot demo.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target route20
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: playing level 1 headless with the autopilot instead."
  exec build/route20 --headless --level 1 --vehicle 0 --autopilot "$@"
fi
exec build/route20 "$@"
