#!/usr/bin/env bash
# Installs what Tankful needs on Debian, builds it in Release, then plays or tests.
#   tools/setup.sh play   build and start the game
#   tools/setup.sh test   build and run the whole test suite
#   tools/setup.sh deb    build the game as Debian builds packages (dpkg-buildflags, in build-deb)
#                         and pack build-deb/tankful_<version>_<arch>.deb
#   tools/setup.sh sanitize [address|thread]  the whole suite built with AddressSanitizer and
#                         UndefinedBehaviorSanitizer (build-asan), then the threaded tests under
#                         ThreadSanitizer (build-tsan); one of the two when named
#   tools/setup.sh web    build the browser version into build-web/site (see tools/web/build.sh)
#   tools/setup.sh web-test  the browser build, then its smoke test in headless Chromium
#   tools/setup.sh serve  serve build-web/site on 127.0.0.1 (port 8080, or the one given)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-play}
shift || true
packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libpng-dev libsqlite3-dev
  libfontconfig-dev
  libglm-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comfortaa fonts-quicksand fonts-dejavu-core xvfb xauth
  desktop-file-utils appstream man-db lintian gettext)
# The package's library dependencies are read off the binary by dpkg-shlibdeps.
if [ "$mode" = deb ]; then packages+=(dpkg-dev file); fi
# The browser build: the compiler, what makes SQLite's single-file source, the browser that
# tests the page, apt-get source's unpacking tools, and the compressors of the site's files.
web_packages=(emscripten tcl chromium dpkg-dev nodejs brotli gzip)
case "$mode" in
  serve) exec node tools/web/serve.mjs build-web/site "$@" ;;
  web|web-test) packages+=("${web_packages[@]}") ;;
esac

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
  lean=()
  [ "$mode" = web ] || [ "$mode" = web-test ] && lean=(--no-install-recommends)  # the browser's recommends are a desktop's worth
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${lean[@]}" "${missing[@]}"
fi
[ "$mode" = web ] && exec bash tools/web/build.sh "$@"
if [ "$mode" = web-test ]; then
  # The browser build, then its smoke test in headless Chromium (screenshots in build-web/smoke).
  bash tools/web/build.sh
  exec node tools/web/smoke.mjs build-web/site --shots build-web/smoke
fi

jobs=$(nproc 2>/dev/null || echo 2)

# Runs a command on a virtual display when there is none (the window tests need one).
on_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then xvfb-run -a "$@"; else "$@"; fi
}

# One compile more than cores keeps them busy while another job links or writes a precompiled
# header. The sanitized suite runs two tests per core: its tests wait on the checks' start-up and
# on the games they start.
build_jobs=$((jobs + 1))
sanitized_test_jobs=$((jobs * 2))

# A sanitizer build in its own folder: unoptimised (it builds in two thirds of the time of -O1 and
# the suite runs little slower), line tables for the reports, no benchmarks.
sanitized_build() {  # kind folder [targets...]
  local kind=$1 dir=$2
  shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1" \
    -DTANKFUL_SANITIZE="$kind" -DTANKFUL_BENCH=OFF >/dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$dir" -j "$build_jobs" "${targets[@]}"
}

if [ "$mode" != sanitize ] && [ "$mode" != deb ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$build_jobs"
fi

case "$mode" in
  play)
    exec ./build/tankful "$@" ;;
  test)
    cd build
    # The scripted end-to-end runs draw offscreen; a virtual display lets the window test run too.
    on_display ctest --output-on-failure -j "$jobs" --timeout 900 ;;
  sanitize)
    # Every report stops its test. Leaks inside system libraries are listed, with reasons, in
    # tools/lsan.supp; nothing else is suppressed.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
    export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    part=${1:-all}  # address, thread or all
    if [ "$part" = all ] || [ "$part" = address ]; then
      sanitized_build address build-asan
      # The window tests go through Mesa's GL driver, which SDL unloads before the leak check
      # can name it: they run with every check but that one.
      (cd build-asan && on_display ctest --output-on-failure -j "$sanitized_test_jobs" --timeout 900 -E '^SdlWindow\.' &&
        ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 on_display ctest --output-on-failure --timeout 900 -R '^SdlWindow\.')
    fi
    if [ "$part" = all ] || [ "$part" = thread ]; then
      # The tests whose code runs on more than one thread: picture-warming workers, the mixer
      # fed from the sound card's thread, video events from the advertising SDK's thread.
      sanitized_build thread build-tsan tankful_thread_tests
      (cd build-tsan && on_display ./tankful_thread_tests --gtest_brief=1)
    fi ;;
  deb)
    # Debian's compiler and linker flags (hardening, and build paths mapped away), as a package
    # build takes them; only the game and what it installs, stripped as dh_strip strips.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DTANKFUL_TESTS=OFF -DTANKFUL_BENCH=OFF \
      -DTANKFUL_STRIP_DEB=ON \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
    cmake --build build-deb -j "$build_jobs"
    cd build-deb
    cpack -G DEB
    ls -1 "$PWD"/tankful_*.deb ;;
  *)
    echo "usage: tools/setup.sh play|test|deb|sanitize|web|web-test|serve" >&2; exit 2 ;;
esac
