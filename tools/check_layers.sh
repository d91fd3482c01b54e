#!/usr/bin/env bash
# Checks that every include of the game's own code points down the layers:
#
#   engine < platform;  engine < core < shell < aquarium, ads < tank_screen, home, rewards
#   < scenes < app
#
# aquarium and ads sit side by side and never include each other; so do the three screens
# (tank_screen, home, rewards). Only platform/sdl/ includes SDL (and app/main.cpp its
# SDL_main.h, which renames main where a phone wants it). The engine and the game's folders read
# files and the environment only through engine/files.h. Tests, benchmarks and tools are not checked.
#
# Usage: tools/check_layers.sh [SOURCE_DIR]   (default: the checkout this script is in)
# Prints one line per wrong include and exits 1 when there is any, 0 otherwise.
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2

declare -A may=(
  [engine]="engine"
  [platform]="engine platform"
  [core]="engine core"
  [shell]="engine core shell"
  [aquarium]="engine core shell aquarium"
  [ads]="engine core shell ads"
  [tank_screen]="engine core shell aquarium ads tank_screen"
  [home]="engine core shell aquarium ads home"
  [rewards]="engine core shell aquarium ads rewards"
  [scenes]="engine core shell aquarium ads tank_screen home rewards scenes"
  [app]="engine platform core shell aquarium ads tank_screen home rewards scenes app"
)

faults=0
for layer in "${!may[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    text="${rest#*:}"
    if [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]]; then
      target="${BASH_REMATCH[1]}"
      [ -n "${may[$target]+x}" ] || continue  # not one of the layers
      if [[ " ${may[$layer]} " != *" $target "* ]]; then
        echo "$file:$line: $layer/ includes $target/ (${text#*include }), which is not below it"
        faults=$((faults + 1))
      fi
    elif [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\<(SDL[A-Za-z0-9_]*)(\.h)?\> ]]; then
      header="${BASH_REMATCH[1]}"
      if [[ "$file" == platform/sdl/* ]]; then continue; fi
      if [[ "$file" == app/main.cpp && "$header" == SDL_main ]]; then continue; fi
      echo "$file:$line: includes <$header.h>; only platform/sdl/ talks to SDL"
      faults=$((faults + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' --include='*.hpp' "$layer")
done

# The game reaches files and the environment only through the engine's seam (engine/files.h),
# which is the one place in the engine that reads them itself.
for layer in engine core shell aquarium ads tank_screen home rewards scenes; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    [[ "$hit" == engine/files.cpp:* ]] && continue
    echo "${hit%%:*}:$(echo "$hit" | cut -d: -f2): reads a file or the environment itself; use engine/files.h instead"
    faults=$((faults + 1))
  done < <(grep -rnE 'std::ifstream|[^_a-zA-Z]getenv[[:space:]]*\(' --include='*.h' --include='*.cpp' "$layer")
done

if [ "$faults" -gt 0 ]; then
  echo "$faults fault(s) in the layers (see docs/ARCHITECTURE.md, Layers)"
  exit 1
fi
echo "includes point down the layers"
