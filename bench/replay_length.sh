#!/usr/bin/env bash
# The length of the replay record for a table of runs (goal: 40 keys typed at
# waits in at most 200 characters with a short clock value), and the CPU time of
# kiseki-play replaying each record against running its keys (the median of 7).
# Builds the release preset first.
#
# usage: bench/replay_length.sh [KISEKI-PLAY]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kiseki-play >/dev/null
play=${1:-build/release/src/hosts/headless/kiseki-play}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
forty=$(printf '1 '; for _ in $(seq 13); do printf 'DOWN DOWN ENTER '; done)  # 1 + 39 keys
runs=(
  "the menu|--time 3"
  "a point lesson of 4 keys|--time 3 1 DOWN DOWN ENTER"
  "40 keys at waits, short clock|--time 3 $forty"
  "40 keys at waits, time of day|--time 61234.56789 $forty"
  "40 keys typed ahead in 4 bursts|--time 3 1 DOWN+DOWN+DOWN+DOWN+DOWN+DOWN+DOWN+DOWN+DOWN+DOWN+DOWN+DOWN+DOWN UP+UP+UP+UP+UP+UP+UP+UP+UP+UP+UP+UP+UP ENTER+ENTER+ENTER+ENTER+ENTER+ENTER+ENTER+ENTER+ENTER+ENTER+ENTER+ENTER+ENTER"
  "a demonstration with 2 keys during it|--time 3 1 5 SPACE 7@1000000 9@3000000"
  "three lessons and their demonstrations|--time 3 1 5 x 9 2 5 x 9 3 5 x 9"
)
TIMEFORMAT='%3U %3S'
median_cpu_ms() {
  local cpus=() user system
  for _ in 1 2 3 4 5 6 7; do
    read -r user system < <({ time "$play" --out "$out/cpu" "$@" >/dev/null; } 2>&1)
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000 }')")
  done
  printf '%s\n' "${cpus[@]}" | sort -n | sed -n 4p
}
printf '%-42s %6s %5s %8s %9s\n' run tokens chars "keys ms" "replay ms"
for row in "${runs[@]}"; do
  IFS='|' read -r name args <<<"$row"
  read -ra args <<<"$args"
  "$play" --out "$out/run" "${args[@]}" >/dev/null
  record=$(sed -n 's/^  "replay": "\(.*\)",\{0,1\}$/\1/p' "$out/run/state.json")
  tokens=$(("${#args[@]}" - 2))
  printf '%-42s %6d %5d %8d %9d\n' "$name" "$tokens" "${#record}" "$(median_cpu_ms "${args[@]}")" \
    "$(median_cpu_ms --replay "$record")"
  echo "    $record"
done
