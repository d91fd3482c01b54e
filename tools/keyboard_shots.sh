#!/bin/sh
# Screenshots of the naming panel's keyboard, every layer, in German and Russian, on a 16:9 and
# a wide phone screen: tools/keyboard_shots.sh [BUILD_DIR [OUT_DIR]] (default build, build/keyboard_shots;
# LANGS="de pl" for other languages).
set -eu
build=${1:-build}
out=${2:-$build/keyboard_shots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
game=$(cd "$build" && pwd)/tankful
for lang in ${LANGS:-de ru}; do
  case $lang in
    de) name="Ölfisch" ;;
    ru) name="Йорш" ;;
    *) name="Zoë" ;;
  esac
  for size in 1280x720 2400x1080; do
    dir=$(mktemp -d)
    cat > "$dir/run.script" <<SCRIPT
ad fill
wait 3
tap-object AcceptBtn
wait 1.4
tap-object DayIcons0
wait 1.6
tap-object GuideSkip
wait 0.8
tap-object AddEntry
tap-object fishTankInputName
expect-visible Keyboard
type $name
screenshot $out/keys_${lang}_${size}_1.png
tap-object Keyboard/Layer
frames 2
screenshot $out/keys_${lang}_${size}_2.png
tap-object Keyboard/Shift
tap-object Keyboard/Layer
frames 2
screenshot $out/keys_${lang}_${size}_3.png
SCRIPT
    (cd "$dir" && XDG_DATA_HOME="$dir" TANKFUL_LANGUAGE=$lang "$game" --headless --window "$size" --script run.script >/dev/null)
    rm -rf "$dir"
  done
done
echo "$out"
