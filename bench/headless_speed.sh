#!/usr/bin/env bash
# The headless runner's speed in statements per second on long delay loops
# (goal: at least 200 million), and the CPU time of kiseki-play through each
# whole demonstration (goal: at most 20 ms), the median of 7 runs, with the
# statement count it leaves in state.json. Builds the release preset first.
#
# usage: bench/headless_speed.sh [KISEKI-PLAY]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target headless_speed kiseki-play >/dev/null
echo "== 4000 delay loops of 100,000 counts"
build/release/bench/headless_speed 4000
play=${1:-build/release/src/hosts/headless/kiseki-play}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
TIMEFORMAT='%3U %3S'
for keys in "1 5 ENTER" "2 5 ENTER" "3 5 ENTER"; do
  cpus=()
  for _ in 1 2 3 4 5 6 7; do
    # shellcheck disable=SC2086
    read -r user system < <({ time "$play" --out "$out" $keys; } 2>&1)
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000 }')")
  done
  median=$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n 4p)
  printf 'kiseki-play %-10s %s statements, CPU %d ms (median of 7; runs: %s)\n' "$keys" \
    "$(grep -o '"statements": [0-9]*' "$out/state.json" | grep -o '[0-9]*$')" "$median" "${cpus[*]}"
done
