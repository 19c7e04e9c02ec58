#!/bin/sh
# W1 side by side: ours (build/w1_workload) and the peer engine's (this folder's w1 project on
# Debian's godot3-server, Godot 3.2.3 with Bullet and GDScript), alternating, ROUNDS times per
# part (all, scripts only, physics only). Each prints one line with its fps.
#   apt-get install -y --no-install-recommends godot3-server
#   bench/peer/run_w1.sh [BUILD_DIR] [ROUNDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
rounds=${2:-3}
command -v godot3-server >/dev/null || { echo "godot3-server is not installed (apt-get install godot3-server)" >&2; exit 2; }
[ -x "$build/w1_workload" ] || { echo "no $build/w1_workload: build with -DR20_BENCH=ON" >&2; exit 2; }
for part in "" --scripts-only --physics-only; do
  i=0
  while [ "$i" -lt "$rounds" ]; do
    "$build/w1_workload" $part
    godot3-server --path "$here/w1" --fixed-fps 60 -- $part 2>/dev/null | grep '^W1 peer'
    i=$((i + 1))
  done
done
