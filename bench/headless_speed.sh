#!/usr/bin/env bash
# The headless runner's speed in statements per second on long delay loops
# (goal: at least 200 million), and the wall time of kiseki-play through whole
# demonstrations. Builds the release preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target headless_speed kiseki-play >/dev/null
echo "== 4000 delay loops of 100,000 counts"
build/release/bench/headless_speed 4000
play=build/release/src/hosts/headless/kiseki-play
out=$(mktemp -d)
for keys in "1 5 ENTER" "2 5 ENTER" "3 5 ENTER"; do
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  "$play" --out "$out" $keys
  end=$(date +%s%N)
  printf 'kiseki-play %-10s %s statements in %d ms\n' "$keys" \
    "$(grep -o '"statements": [0-9]*' "$out/state.json" | grep -o '[0-9]*$')" $(((end - start) / 1000000))
done
rm -rf "$out"
