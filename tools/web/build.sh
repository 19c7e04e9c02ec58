#!/usr/bin/env bash
# Builds Route Twenty for the browser into build-web/: index.html, route20.js, route20.wasm and
# route20.data (the preloaded assets). Installs Debian's Emscripten and what it needs first,
# builds the libraries once into build-web/deps (tools/web/deps.sh), then the game.
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=(emscripten dpkg-dev fonts-dejavu-core nlohmann-json3-dev libglm-dev libstb-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
export NODE_PATH=/usr/share/nodejs  # emcc's optimiser needs Debian's acorn
jobs=${JOBS:-$(nproc)}
JOBS=$jobs bash tools/web/deps.sh
out=build-web
emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DR20_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-O2" >"$out/game-configure.log" 2>&1 || { tail -30 "$out/game-configure.log"; exit 1; }
cmake --build "$out/game" -j "$jobs" --target route20
cp tools/web/index.html "$out/index.html"
cp "$out/game/route20.js" "$out/game/route20.wasm" "$out/game/route20.data" "$out/"
echo "Web build ready in $out/ (serve it with tools/web/serve.sh)"
