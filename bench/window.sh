#!/usr/bin/env bash
# The window host under Xvfb: time from start to the first presented menu frame,
# CPU used while the menu waits 5 s for a key, wall time of the point lesson's
# demonstration against the 181 x 25 ms it should take, and peak memory.
# Goals: idle CPU under 0.5 % of a core, the demonstration within 1 % of 4.525 s,
# peak memory under 40 MB.
#
# usage: bench/window.sh [KISEKI]   (default: build/release/src/hosts/sdl/kiseki)
set -euo pipefail
cd "$(dirname "$0")/.."
kiseki=${1:-build/release/src/hosts/sdl/kiseki}
if [ ! -x "$kiseki" ]; then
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

Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
export DISPLAY=":$(cat "$work/display")"
ticks_per_s=$(getconf CLK_TCK)

cpu_ticks() { awk '{ sub(/^[^)]*\) /, ""); print $12 + $13 }' "/proc/$pid/stat"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"; }
frames() { awk '$2 == "frame" { n++ } END { print n + 0 }' "$work/log" 2>/dev/null || echo 0; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

launch() {  # kiseki with its frame log; $launched_at is the wall time of the start
  rm -f "$work/log"
  launched_at=$(date +%s.%N)
  KISEKI_FRAME_LOG="$work/log" "$kiseki" "$@" 2>/dev/null &
  pid=$!
  for _ in $(seq 400); do
    [ "$(frames)" -ge 1 ] && return 0
    sleep 0.01
  done
  echo "kiseki showed no frame" >&2
  exit 1
}

finish() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=''
}

# --- Start-up: five starts, the median.
startups=()
for _ in 1 2 3 4 5; do
  launch --time 5
  first=$(awk '/ frame 1$/ { print $1; exit }' "$work/log")
  startups+=("$(calc "$first - $launched_at")")
  finish
done
startup=$(printf '%s\n' "${startups[@]}" | sort -n | sed -n 3p)
printf 'start to first menu frame:   %6.1f ms (median of 5)\n' "$(calc "$startup * 1000")"

# --- Idle: the menu waits 5 s for a key.
launch --time 5
sleep 0.5
before=$(cpu_ticks)
sleep 5
after=$(cpu_ticks)
idle=$(calc "($after - $before) / $ticks_per_s / 5 * 100")
printf 'CPU while the menu waits:    %6.2f %% of a core (goal < 0.5 %%)\n' "$idle"

# --- The point lesson's demonstration: 1, 5, then Enter starts the sweep; it
# ends when the end confirmation's prompt is shown and the program waits again.
window=$(xdotool search --onlyvisible --pid "$pid" | head -1)
xdotool windowfocus --sync "$window"
demo_cpu_before=$(cpu_ticks)
xdotool key --delay 300 1 5 Return
sleep 1
last=-1
while [ "$(frames)" != "$last" ]; do  # until no frame comes for 1 s
  last=$(frames)
  demo_cpu_after=$(cpu_ticks)
  sleep 1
done
started=$(awk '$2 == "key" && $3 == 13 { t = $1 } END { print t }' "$work/log")
sweep_frames=$(awk -v t="$started" '$2 == "frame" && $1 > t { n++ } END { print n + 0 }' "$work/log")
if [ -z "$started" ] || [ "$sweep_frames" -lt 10 ]; then
  echo "point lesson demonstration: not there yet (no sweep after Enter)"
else
  ended=$(awk '$2 == "frame" { t = $1 } END { print t }' "$work/log")
  wall=$(calc "$ended - $started")
  off=$(calc "($wall / 4.525 - 1) * 100")
  printf 'point lesson demonstration:  %6.3f s against 4.525 s (%+.2f %%, goal within 1 %%), %d frames\n' \
    "$wall" "$off" "$sweep_frames"
  printf 'CPU during the demonstration: %5.1f %% of a core\n' \
    "$(calc "($demo_cpu_after - $demo_cpu_before) / $ticks_per_s / $wall * 100")"
fi

printf 'peak memory:                 %6.1f MB (goal < 40 MB)\n' "$(calc "$(peak_kb) / 1024")"
finish
