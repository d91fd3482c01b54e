#!/usr/bin/env bash
# Builds the browser version into build-web/site (index.html, tankful.js, .wasm, .data), once the
# packages of tools/setup.sh web are installed:
#   1. makes sure apt can fetch Debian's source packages (adds a deb-src twin of the configured
#      Debian mirror when there is none),
#   2. builds SDL2, SDL2_image, SDL2_ttf, FreeType and SQLite from them into a prefix
#      (build-web/prefix, $TANKFUL_WEB_PREFIX, or a folder under $TANKFUL_WEB_CACHE; kept between
#      runs, rebuilt per library when Debian's version changes),
#   3. builds the game with emcmake into build-web/game and writes the site (icons drawn by a host
#      build of tools/svg2png, files pre-compressed with brotli and gzip).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
# One build at a time in a clone (the game's build folder and the site are shared).
mkdir -p build-web
exec 6>build-web/.lock
flock 6
prefix=${TANKFUL_WEB_PREFIX:-$root/build-web/prefix}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's tools use Debian's node modules
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig    # never the host's .pc files
unset PKG_CONFIG_PATH
jobs=${TANKFUL_JOBS:-$(nproc 2>/dev/null || echo 2)}
export TANKFUL_JOBS=$jobs

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if [ -z "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then
  echo "Adding Debian's source packages to apt (the mirror already configured, deb-src)"
  list=/etc/apt/sources.list.d/tankful-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -n '/^Types:.*deb/,/^$/p' /etc/apt/sources.list.d/debian.sources |
      sed 's/^Types:.*/Types: deb-src/' | $sudo tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/tankful-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
  [ -n "$(apt-cache showsrc libsdl2 2>/dev/null)" ] ||
    { echo "apt still finds no source packages: add a deb-src line for your Debian mirror" >&2; exit 1; }
fi

# With TANKFUL_WEB_CACHE (and no TANKFUL_WEB_PREFIX), the prefix lives in that folder, named after
# what went into it (the source packages' versions, the compiler and the recipe), so fresh clones
# on one machine share it; older prefixes there are removed.
if [ -n "${TANKFUL_WEB_CACHE:-}" ] && [ -z "${TANKFUL_WEB_PREFIX:-}" ]; then
  key=$({
    for p in libsdl2 freetype libsdl2-image libsdl2-ttf sqlite3; do
      apt-cache showsrc "$p" | awk '/^Version:/ {print $2; exit}'
    done
    emcc --version | head -1
    cat tools/web/build-libs.sh
  } | sha1sum | cut -c1-16)
  prefix=$TANKFUL_WEB_CACHE/prefix-$key
  mkdir -p "$TANKFUL_WEB_CACHE"
  # Runs sharing the cache: each holds its prefix's lock (shared) until it ends, and an older
  # prefix goes only while nobody holds its lock. Both happen under the cache's own lock, so no
  # run takes up a prefix that another is removing.
  exec 7>"$TANKFUL_WEB_CACHE/.lock"
  flock 7
  exec 8>"$prefix.lock"
  flock -s 8
  for old in "$TANKFUL_WEB_CACHE"/prefix-*; do
    old=${old%.lock}
    [ "$old" = "$prefix" ] && continue
    [ -e "$old" ] || [ -e "$old.lock" ] || continue  # gone already, with its twin
    if flock -x -n "$old.lock" true; then rm -rf "$old" "$old.lock"; fi
  done
  flock -u 7
  exec 7>&-
  echo "Browser libraries: $prefix"
fi

bash tools/web/build-libs.sh "$prefix"

# The site's icons are drawn on the host, by the same SVG loader the game uses (Debian's SDL2_image).
svg2png=$root/build-web/host/svg2png
if [ ! -x "$svg2png" ] || [ tools/svg2png.cpp -nt "$svg2png" ]; then
  mkdir -p build-web/host
  (unset PKG_CONFIG_LIBDIR; g++ -O1 -o "$svg2png" tools/svg2png.cpp $(pkg-config --cflags --libs sdl2 SDL2_image))
fi

emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release -DTANKFUL_WEB_PREFIX="$prefix" \
  -DTANKFUL_WEB_SITE="$root/build-web/site" -DTANKFUL_WEB_SVG2PNG="$svg2png" >/dev/null
cmake --build build-web/game -j "$jobs"
echo "The browser version is in build-web/site; play it with: bash tools/setup.sh serve"
