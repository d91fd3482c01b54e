#!/usr/bin/env bash
# Installs what Tankful needs on Debian, builds it in Release, then plays or tests.
#   tools/setup.sh play   build and start the game
#   tools/setup.sh test   build and run the whole test suite
#   tools/setup.sh deb    build and pack the Debian package build/tankful_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-play}
shift || true
packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsqlite3-dev
  libglm-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comfortaa fonts-quicksand fonts-dejavu-core xvfb xauth
  desktop-file-utils appstream man-db)
# The package's library dependencies are read off the binary by dpkg-shlibdeps.
if [ "$mode" = deb ]; then packages+=(dpkg-dev file); fi

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
else
  echo "This set-up script needs a Debian system (apt-get and dpkg). Install these packages by hand:" >&2
  echo "  ${packages[*]}" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"

case "$mode" in
  play)
    exec ./build/tankful "$@" ;;
  test)
    cd build
    # The scripted end-to-end runs draw offscreen; a virtual display lets the window test run too.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
      xvfb-run -a ctest --output-on-failure -j "$jobs" --timeout 900
    else
      ctest --output-on-failure -j "$jobs" --timeout 900
    fi ;;
  deb)
    cd build
    cpack -G DEB
    ls -1 tankful_*.deb ;;
  *)
    echo "usage: tools/setup.sh play|test|deb" >&2; exit 2 ;;
esac
