#!/usr/bin/env bash
# Renders the README's pictures again with kiseki-play and writes them over
# docs/*.png: the menu and each lesson's finished demonstration, with a fixed
# clock so that they come out the same. docs/screenshots.txt names each picture
# and the arguments that make it.
#
# The tests (GoldenPictures in kiseki_tests) render the same pictures and fail
# where one differs from its file in docs/, naming the file, how many pixels
# differ and the first of them. When a change to the program is meant to change
# a picture, run this script, look at the new pictures and commit them with the
# change.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kiseki-play >/dev/null
play=build/release/src/hosts/headless/kiseki-play
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
while read -r name args; do
  case $name in '' | '#'*) continue ;; esac
  # shellcheck disable=SC2086 # the arguments are words
  "$play" --out "$tmp" $args
  cp "$tmp/screen.png" "docs/$name.png"
done <docs/screenshots.txt
