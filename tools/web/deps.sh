#!/usr/bin/env bash
# Builds the browser build's libraries (Bullet, SDL2, FreeType, SDL2_ttf, SDL2_mixer) once, from
# Debian's own source packages, with Debian's Emscripten, into build-web/deps/prefix.
# Emscripten's ports download from the internet, so they are not used. A stamp per library keeps a
# second run to a few seconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD/build-web/deps
prefix=$root/prefix
jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
mkdir -p "$root/src" "$root/build" "$prefix"

# Source packages: a private deb-src list, so the system's apt set-up is left as it is.
fetch_sources() {
  [ -f "$root/src/.fetched" ] && return
  local list=$root/apt/sources.list lists=$root/apt/lists
  mkdir -p "$lists/partial"
  cat >"$list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
  local opts=(-o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=/nonexistent
    -o Dir::State::Lists="$lists" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq
  (cd "$root/src" && apt-get "${opts[@]}" source --download-only bullet libsdl2 libsdl2-mixer libsdl2-ttf freetype)
  touch "$root/src/.fetched"
}

# unpack PKG-GLOB -> prints the unpacked folder
unpack() {
  local dsc
  dsc=$(ls "$root/src/"$1_*.dsc | head -1)
  local dir=$root/src/$(basename "$dsc" .dsc)
  [ -d "$dir" ] || dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)

build_lib() { # name src-glob targets... -- cmake options...
  local name=$1 glob=$2; shift 2
  [ -f "$prefix/.$name" ] && return
  local targets=()
  while [ "$1" != "--" ]; do targets+=("$1"); shift; done
  shift
  local src
  src=$(unpack "$glob")
  echo "-- building $name"
  emcmake cmake -S "$src" -B "$root/build/$name" -G Ninja "${common[@]}" "$@" >"$root/build/$name.log" 2>&1 ||
    { tail -30 "$root/build/$name.log"; exit 1; }
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$root/build/$name" -j "$jobs" --target "${targets[@]}" >>"$root/build/$name.log" 2>&1 ||
      { tail -30 "$root/build/$name.log"; exit 1; }
  else
    cmake --build "$root/build/$name" -j "$jobs" --target install >>"$root/build/$name.log" 2>&1 ||
      { tail -30 "$root/build/$name.log"; exit 1; }
  fi
  touch "$prefix/.$name"
}

fetch_sources

build_lib bullet bullet BulletDynamics BulletCollision LinearMath -- \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF
if [ ! -f "$prefix/.bullet-copied" ]; then
  # Only the three libraries are built, so headers and archives are copied by hand.
  src=$(unpack bullet)
  mkdir -p "$prefix/include/bullet" "$prefix/lib"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$root/build/bullet" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  touch "$prefix/.bullet-copied"
fi

build_lib sdl2 libsdl2 -- -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
build_lib freetype freetype -- -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_lib sdl2_ttf libsdl2-ttf -- -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build_lib sdl2_mixer libsdl2-mixer -- -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON
# Header-only libraries from the Debian packages the desktop build uses (nlohmann-json, glm, stb),
# copied so the browser build sees them without the host's other headers.
# Copied once (a stamp), so a second build does not see new headers and recompile everything.
if [ ! -f "$prefix/.headers" ]; then
  mkdir -p "$prefix/include/host" "$prefix/include/stb"
  cp -r /usr/include/nlohmann /usr/include/glm "$prefix/include/host/"
  cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$prefix/include/stb/"
  touch "$prefix/.headers"
fi
echo "-- web libraries ready in $prefix"
