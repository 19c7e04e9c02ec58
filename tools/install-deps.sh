#!/usr/bin/env bash
# Installs the Debian 12 packages Route Twenty builds and runs with; only what is missing.
# Runs apt-get directly as root and through sudo otherwise.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config clang
  libbullet-dev libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libstb-dev libepoxy-dev
  nlohmann-json3-dev libglm-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core googletest libgtest-dev libbenchmark-dev
  xvfb xauth xdotool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
