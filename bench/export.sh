#!/usr/bin/env bash
# Exported pictures, side by side in one run:
# - for each demonstration, the size of kiseki-play's --gif and the time
#   kiseki-play takes to run and write it (median of 5, and the same run without
#   --gif), against ImageMagick's `convert -delay 2.5 frames/*.png -layers
#   Optimize -loop 0` of the same run's frames (goal for the point
#   demonstration: no larger than ImageMagick's, written in under 0.3 s);
# - screen.png of the menu and of each demonstration's end against the same
#   pictures as the RGB PNGs kiseki-play wrote before (8-bit RGB, no filter,
#   zlib level 6) (goal: together at least 1.5x smaller).
# Needs imagemagick and python3. Builds the release preset first. Other work on
# the machine makes the times noisy: compare medians of several runs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kiseki-play >/dev/null
play=build/release/src/hosts/headless/kiseki-play
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The README's pictures: NAME|kiseki-play's arguments.
runs=(
  "menu|"
  "point|--time 2 1 DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN DOWN ENTER 5 ENTER"
  "line|--time 2 2 RIGHT RIGHT RIGHT ENTER 5 ENTER"
  "point_line|--time 2 3 UP UP UP RIGHT RIGHT 5 ENTER"
)

median_ms() {  # median_ms ARGS...: the median wall time of 5 runs of kiseki-play ARGS
  local times=() k start end
  for k in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$play" "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

# The picture of a 4-bit indexed screen.png as the earlier RGB PNG: its size.
rgb_png_size() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
at, idat, plte = 8, b'', b''
while at < len(data):
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
        assert depth == 4 and colour == 3, 'a 4-bit indexed PNG'
    elif kind == b'PLTE':
        plte = body
    elif kind == b'IDAT':
        idat += body
    at += 12 + length
raw, stride, rgb = zlib.decompress(idat), width // 2, bytearray()
for y in range(height):
    row = raw[y * (stride + 1):(y + 1) * (stride + 1)]
    assert row[0] == 0, 'rows without a filter'
    rgb.append(0)
    for byte in row[1:]:
        for index in (byte >> 4, byte & 15):
            rgb += plte[3 * index:3 * index + 3]
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(bytes(rgb), 6)) + chunk(b'IEND', b'')
print(len(png))
PY
}

echo "== GIF of each demonstration"
printf '%-11s %7s %11s %11s   %10s %9s %7s\n' "" "frames" "--gif size" "kiseki-play" "without" "convert" "time"
for row in "${runs[@]:1}"; do
  IFS='|' read -r name args <<<"$row"
  read -ra args <<<"$args"
  dir="$work/$name"
  "$play" --out "$dir" --frames "$dir/frames" --gif "$dir/kiseki.gif" "${args[@]}" >/dev/null
  with=$(median_ms --out "$dir/timed" --gif "$dir/timed.gif" "${args[@]}")
  without=$(median_ms --out "$dir/timed" "${args[@]}")
  start=$(date +%s%N)
  (cd "$dir/frames" && convert -delay 2.5 frame-*.png -layers Optimize -loop 0 "$dir/convert.gif")
  end=$(date +%s%N)
  printf '%-11s %7d %9d B %8d ms   %7d ms %7d B %5.1f s\n' "$name" "$(ls "$dir/frames" | wc -l)" \
    "$(stat -c %s "$dir/kiseki.gif")" "$with" "$without" "$(stat -c %s "$dir/convert.gif")" \
    "$(((end - start) / 1000000))e-3"
done

echo "== screen.png, 4-bit indexed against 8-bit RGB"
indexed_total=0 rgb_total=0
for row in "${runs[@]}"; do
  IFS='|' read -r name args <<<"$row"
  read -ra args <<<"$args"
  "$play" --out "$work/png-$name" "${args[@]}" >/dev/null
  indexed=$(stat -c %s "$work/png-$name/screen.png")
  rgb=$(rgb_png_size "$work/png-$name/screen.png")
  indexed_total=$((indexed_total + indexed)) rgb_total=$((rgb_total + rgb))
  printf '%-11s %6d B indexed %6d B RGB\n' "$name" "$indexed" "$rgb"
done
printf '%-11s %6d B indexed %6d B RGB: %.2fx smaller (goal at least 1.5x)\n' "together" "$indexed_total" "$rgb_total" \
  "$(echo "$rgb_total / $indexed_total" | bc -l)"
