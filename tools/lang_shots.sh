#!/bin/bash
# Screenshots of the screens with the longest texts (tools/lang_shots.script) in German, Russian
# and the pseudo-language, at the reference size and at a wide phone's, for looking at by eye:
#   bash tools/lang_shots.sh [BUILD_FOLDER] [LANGUAGE ...]
# Each run starts on a fresh store in its own folder: OUT/<language>-<size>/NN_screen.png,
# OUT being BUILD_FOLDER/lang_shots (BUILD_FOLDER: build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(de ru pseudo)
out="$build/lang_shots"
failed=0
for lang in "${languages[@]}"; do
    for size in 1280x720 2400x1080; do
        dir="$out/$lang-$size"
        rm -rf "$dir"
        mkdir -p "$dir"
        if ! (cd "$dir" && TANKFUL_LANGUAGE="$lang" TANKFUL_PICTURE_STORE=off XDG_STATE_HOME="$dir" \
                "$build/tankful" --headless --window "$size" --prefs "$dir/store.sqlite" \
                --script "$root/tools/lang_shots.script" >"$dir/run.log" 2>&1); then
            echo "$lang $size: the run failed (see $dir/run.log)" >&2
            failed=1
        fi
        rm -rf "$dir/backups" "$dir/thumbnails" "$dir/Tankful" "$dir"/store.sqlite*
    done
done
echo "screenshots in $out"
exit $failed
