#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf, FreeType and SQLite for the browser from Debian's own source
# packages, into a prefix of ours (emscripten's ports would download from outside, and Debian's
# emscripten keeps its cache frozen). A library is rebuilt only when its source version changes,
# so the prefix can be kept between runs, or outside the clone (TANKFUL_WEB_PREFIX).
#   tools/web/build-libs.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "${1:?usage: build-libs.sh PREFIX}")
src=$prefix/src
mkdir -p "$prefix" "$src"
# One run at a time builds into a prefix: a second one waits here, then finds it all fresh.
exec 9>"$prefix/.lock"
flock 9
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
unset PKG_CONFIG_PATH
jobs=${TANKFUL_JOBS:-$(nproc 2>/dev/null || echo 2)}

# name of the Debian source package, and the library's own folder inside its tarball
libs=(libsdl2 freetype libsdl2-image libsdl2-ttf sqlite3)

srcVersion() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'; }

fetch() { # pkg -> prints the unpacked folder
  local pkg=$1 version dir
  version=$(srcVersion "$pkg")
  [ -n "$version" ] || { echo "No source package $pkg: is there a deb-src line?" >&2; exit 1; }
  dir=$src/$pkg-$version
  if [ ! -d "$dir" ]; then
    rm -rf "$src/$pkg-"*
    mkdir -p "$dir.dl"
    (cd "$dir.dl" && apt-get source -qq --download-only "$pkg=$version" >/dev/null 2>&1 ||
      apt-get source -qq --download-only "$pkg" >/dev/null)
    # The upstream tarball alone: Debian's patches are about packaging for Debian.
    local tarball
    tarball=$dir.dl/$(cd "$dir.dl" && ls *.orig.tar.* | grep -v '\.asc$' | grep -v 'orig-' | head -1)
    mkdir -p "$dir"
    tar xf "$tarball" -C "$dir" --strip-components=1
    rm -rf "$dir.dl"
  fi
  echo "$dir"
}

stamp() { echo "$prefix/.built-$1"; }
fresh() { [ -f "$(stamp "$1")" ] && [ "$(cat "$(stamp "$1")")" = "$(srcVersion "$1")" ]; }
done_() { srcVersion "$1" >"$(stamp "$1")"; }

cmakeLib() { # pkg srcdir cmake-args...
  local pkg=$1 dir=$2
  shift 2
  rm -rf "$dir/_web"
  emcmake cmake -S "$dir" -B "$dir/_web" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$dir/_web.log" 2>&1 ||
    { tail -40 "$dir/_web.log" >&2; exit 1; }
  cmake --build "$dir/_web" -j "$jobs" >>"$dir/_web.log" 2>&1 || { tail -40 "$dir/_web.log" >&2; exit 1; }
  cmake --install "$dir/_web" >>"$dir/_web.log" 2>&1 || { tail -40 "$dir/_web.log" >&2; exit 1; }
}

for pkg in "${libs[@]}"; do
  fresh "$pkg" && continue
  echo "Building $pkg $(srcVersion "$pkg") for the browser"
  dir=$(fetch "$pkg")
  case $pkg in
    libsdl2)
      cmakeLib "$pkg" "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF ;;
    freetype)
      cmakeLib "$pkg" "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-image)
      cmakeLib "$pkg" "$dir" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
        -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_GIF=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF ;;
    libsdl2-ttf)
      cmakeLib "$pkg" "$dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    sqlite3)
      # The amalgamation is made from the full source tree with the host's compiler and tclsh.
      if [ ! -f "$dir/sqlite3.c" ]; then
        (cd "$dir" && ./configure --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
      fi
      mkdir -p "$prefix/include" "$prefix/lib"
      emcc -O2 -c "$dir/sqlite3.c" -o "$dir/sqlite3.o" -DSQLITE_THREADSAFE=0 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
        -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=32 \
        -DSQLITE_DEFAULT_JOURNAL_SIZE_LIMIT=131072
      emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite3.o"
      cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$prefix/include/" ;;
  esac
  done_ "$pkg"
  rm -rf "$dir"  # the library is installed; its sources come again with a new version
done

# Header-only libraries come from the host's Debian packages, copied so that nothing else of the
# host's include folder is seen by the browser build. They are copied again only when the host's
# differ: a fresh copy is newer than every object, and the game would be compiled again.
mkdir -p "$prefix/include"
for h in nlohmann glm; do
  [ -d "/usr/include/$h" ] || { echo "Missing /usr/include/$h (install the -dev package)" >&2; exit 1; }
  diff -r -q "/usr/include/$h" "$prefix/include/$h" >/dev/null 2>&1 && continue
  rm -rf "${prefix:?}/include/$h.new"
  cp -r "/usr/include/$h" "$prefix/include/$h.new"
  rm -rf "${prefix:?}/include/$h"
  mv "$prefix/include/$h.new" "$prefix/include/$h"
done
echo "Browser libraries ready in $prefix"
