#!/usr/bin/env bash
# kiseki-play's SVG of the README's pictures and of a lesson with marks, in both
# languages and palettes, through the Nu checker (vnu.jar from tests/web's npm
# packages, `npm ci` in tests/web; Java from default-jre-headless). Without
# either the test says so and is skipped (exit 77).
# usage: svg_valid.sh KISEKI-PLAY SCREENSHOTS-LIST VNU-JAR
set -euo pipefail
play=$1 list=$2 jar=$3
command -v java >/dev/null || { echo "SKIP: no java (default-jre-headless)"; exit 77; }
[ -f "$jar" ] || { echo "SKIP: no $jar (npm ci in tests/web)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=()
while read -r name args; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  runs+=("$name ${args:-}")
done <"$list"
runs+=("marks --time 7 1 DOWN ENTER DOWN DOWN ENTER")
for run in "${runs[@]}"; do
  read -r name args <<<"$run"
  # shellcheck disable=SC2086 # the arguments as the list gives them
  "$play" --out "$work/$name" --svg "$work/$name-ja.svg" $args
  # shellcheck disable=SC2086
  "$play" --out "$work/$name" --svg "$work/$name-en.svg" --lang en --palette print $args
done
java -jar "$jar" --svg --format gnu "$work"/*.svg
echo "valid: $(ls "$work"/*.svg | wc -l) SVG files"
