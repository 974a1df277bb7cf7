#!/usr/bin/env bash
# The window host: pointer -> next frame. On an Xvfb display of its own, the
# point lesson at 2x takes mouse taps (xdotool) alternately straight below and
# straight above A; each makes P turn half round towards it. The window's frame
# log (KISEKI_FRAME_LOG) has the wall time of every press and every presented
# frame: the latency is from a press to the first frame after it. Goal: within
# one display frame (16.7 ms), as for a key. KISEKI_BENCH_PRESSES presses
# (default 30); the median and the largest are printed.
#
# usage: bench/pointer_window.sh [KISEKI]   (default: build/release/src/hosts/sdl/kiseki)
set -euo pipefail
cd "$(dirname "$0")/.."
kiseki=${1:-build/release/src/hosts/sdl/kiseki}
presses=${KISEKI_BENCH_PRESSES:-30}
play=build/release/src/hosts/headless/kiseki-play
if [ ! -x "$kiseki" ] || [ ! -x "$play" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 4 >/dev/null
fi

work=$(mktemp -d)
xvfb_pid='' pid=''
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/xvfb.sh  # from the checkout's top, where the cd above went
start_xvfb 1920x1080 "$work" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=$xvfb_display

# Point A of the point lesson with --time 5, from kiseki-play.
"$play" --time 5 --out "$work/play" 1 >/dev/null
read -r cx cy <<<"$(awk -F'[:,]' '/"CX"/ { x = $2 } /"CY"/ { y = $2 } END { print x, y }' "$work/play/state.json")"

KISEKI_FRAME_LOG="$work/log" "$kiseki" --scale 2 --time 5 2>/dev/null &
pid=$!
window=''
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.05
done
timeout 5 xdotool windowfocus --sync "$window"
xdotool key 1
sleep 0.5
for k in $(seq "$presses"); do
  # Straight below A, then straight above it (40 pixels from A, on the
  # picture whatever the figure): 90 steps of P each time.
  angle=$((k % 2 ? 90 : 270))
  read -r x y <<<"$(awk -v cx="$cx" -v cy="$cy" -v r=40 -v a="$angle" \
    'BEGIN { t = a * 3.14159265 / 180; printf "%d %d\n", 2 * (cx + r * cos(t)) + 1, 2 * (cy + r * sin(t)) + 1 }')"
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1 mouseup 1
  sleep 0.3
done
awk '$2 == "press" { press[++n] = $1 } $2 == "frame" && n > done { print ($1 - press[n]) * 1000; done = n }' "$work/log" |
  sort -n | awk '{ v[NR] = $1 } END {
    printf "pointer -> next frame in the window: median %.2f ms, max %.2f ms over %d presses (goal: within 16.7 ms)\n",
      (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR], NR
  }'
