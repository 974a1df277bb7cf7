#!/usr/bin/env bash
# Renders the README's pictures with kiseki-play: the menu and each lesson's
# finished demonstration, with a fixed clock so that they come out the same.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kiseki-play >/dev/null
play=build/release/src/hosts/headless/kiseki-play
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {
  local name=$1
  shift
  "$play" --out "$tmp" "$@"
  cp "$tmp/screen.png" "docs/$name.png"
}
shot menu
shot point --time 2 1 DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN DOWN ENTER 5 ENTER
shot line --time 2 2 RIGHT RIGHT RIGHT ENTER 5 ENTER
shot point_line --time 2 3 UP UP UP RIGHT RIGHT 5 ENTER
