#!/usr/bin/env bash
# The window host on a 3840 x 2160 Xvfb: time from start to the first presented
# menu frame, CPU used while the menu waits 5 s for a key and while a sweep is
# held 5 s (F7), the time F9 takes to show the sweep again, and then at 1x, 2x, 5x
# and fullscreen (5x on this display) the point lesson: key -> frame latency of
# its turns, and its demonstration's wall time against the 181 x 25 ms it should
# take, the CPU of kiseki and of the X server during it, and kiseki's peak memory.
# Goals: idle CPU under 0.5 % of a core; during the demonstration kiseki at most
# 3 % of a core at 1x and 2x and 5 % at 5x, 5x at most 1.5 times 1x, the X server
# at most 3 % at 5x; the demonstration within 1 % of 4.525 s; peak memory at most
# 40 MB at 5x (fullscreen adds the black border to the window's surface, which is
# 33 MB for 3840 x 2160 alone). Each scale runs KISEKI_BENCH_REPEATS times
# (default 3); the figures are medians (other work on the machine makes single
# runs noisy).
#
# usage: bench/window.sh [KISEKI]   (default: build/release/src/hosts/sdl/kiseki)
set -euo pipefail
cd "$(dirname "$0")/.."
kiseki=${1:-build/release/src/hosts/sdl/kiseki}
repeats=${KISEKI_BENCH_REPEATS:-3}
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

source scripts/xvfb.sh  # from the checkout's top, where the cd above went
start_xvfb 3840x2160 "$work" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=$xvfb_display
ticks_per_s=$(getconf CLK_TCK)

cpu_ticks() { awk '{ sub(/^[^)]*\) /, ""); print $12 + $13 }' "/proc/$pid/stat"; }
# CPU time in nanoseconds of every thread of process $1, from the scheduler.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f", n }'; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"; }
frames() { awk '$2 == "frame" { n++ } END { print n + 0 }' "$work/log" 2>/dev/null || echo 0; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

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
  first=$(awk '$2 == "frame" && $3 == 1 { print $1; exit }' "$work/log")
  startups+=("$(calc "$first - $launched_at")")
  finish
done
startup=$(printf '%s\n' "${startups[@]}" | median)
printf 'start to first menu frame:   %6.1f ms (median of 5)\n' "$(calc "$startup * 1000")"

# --- Idle: the menu waits 5 s for a key.
launch --time 5
sleep 0.5
before=$(cpu_ticks)
sleep 5
after=$(cpu_ticks)
idle=$(calc "($after - $before) / $ticks_per_s / 5 * 100")
printf 'CPU while the menu waits:    %6.2f %% of a core (goal < 0.5 %%)\n' "$idle"
finish

# --- Held: the point lesson's demonstration held by F7 a second into its sweep,
# 5 s; the held time must not count for the sweep either: from Enter to its last
# frame it takes 5 s more than the 4.525 s it takes unheld.
launch --time 5
window=$(xdotool search --onlyvisible --pid "$pid" | head -1)
xdotool windowfocus --sync "$window"
xdotool key --delay 300 1 5 Return
sleep 1
xdotool key F7
sleep 0.5
before=$(cpu_ticks)
sleep 5
after=$(cpu_ticks)
held=$(calc "($after - $before) / $ticks_per_s / 5 * 100")
xdotool key F7
sleep 6
started=$(awk '$2 == "key" && $3 == 13 { t = $1 } END { print t }' "$work/log")
released=$(awk '$2 == "release" { t = $1 } END { print t }' "$work/log")
holding=$(awk '$2 == "hold" { t = $1 } END { print t }' "$work/log")
ended=$(awk '$2 == "frame" { t = $1 } END { print t }' "$work/log")
printf 'CPU while held mid-sweep:    %6.2f %% of a core (goal < 0.5 %%); sweep %.3f s of which held %.3f s: %.3f s running (goal 4.525 s)\n' \
  "$held" "$(calc "$ended - $started")" "$(calc "$released - $holding")" "$(calc "$ended - $started - ($released - $holding)")"
# F9 at the end confirmation: the run made again up to the sweep's key at machine
# speed, then the sweep at its pace.
xdotool key F9
sleep 6
asked=$(awk '$2 == "replay" { t = $1 } END { print t }' "$work/log")
first=$(awk -v t="$asked" '$2 == "frame" && $1 > t { print $1; exit }' "$work/log")
ended=$(awk '$2 == "frame" { t = $1 } END { print t }' "$work/log")
printf 'F9, the sweep again:         %6.1f ms to its first dot; sweep %.3f s (goal 4.525 s)\n' \
  "$(calc "($first - $asked) * 1000")" "$(calc "$ended - $first")"
finish

# --- The point lesson at one scale: 1, ten turns (each key's latency to the next
# frame), 5, then Enter starts the sweep; it ends when the end confirmation's
# prompt is shown and the program waits again. Prints one line of figures:
# latency_ms wall_s kiseki_% xserver_% peak_MB frames
point_lesson() {
  launch --time 5 "$@"
  local window started sweep_frames ended wall k0 k1 x0 x1 last latency
  window=$(xdotool search --onlyvisible --pid "$pid" | head -1)
  xdotool windowfocus --sync "$window"
  xdotool key --delay 300 1
  sleep 0.5
  xdotool key --delay 150 Down Down Down Down Down Down Down Down Down Down Up Up Up Up Up Up Up Up Up Up
  sleep 0.5
  latency=$(awk '$2 == "key" && $3 != 49 { t = $1; waiting = 1 }
                 $2 == "frame" && waiting { printf "%.3f\n", ($1 - t) * 1000; waiting = 0 }' "$work/log" | median)
  xdotool key 5
  sleep 0.5
  k0=$(cpu_ns "$pid") x0=$(cpu_ns "$xvfb_pid")
  xdotool key Return
  sleep 1
  last=-1
  while [ "$(frames)" != "$last" ]; do  # until no frame comes for 1 s
    last=$(frames)
    k1=$(cpu_ns "$pid") x1=$(cpu_ns "$xvfb_pid")
    sleep 1
  done
  started=$(awk '$2 == "key" && $3 == 13 { t = $1 } END { print t }' "$work/log")
  sweep_frames=$(awk -v t="$started" '$2 == "frame" && $1 > t { n++ } END { print n + 0 }' "$work/log")
  if [ -z "$started" ] || [ "$sweep_frames" -lt 10 ]; then
    echo "point lesson demonstration: not there yet (no sweep after Enter)" >&2
    finish
    return 1
  fi
  ended=$(awk '$2 == "frame" { t = $1 } END { print t }' "$work/log")
  wall=$(calc "$ended - $started")
  echo "$latency $wall $(calc "($k1 - $k0) / 1e9 / $wall * 100") $(calc "($x1 - $x0) / 1e9 / $wall * 100")" \
    "$(calc "$(peak_kb) / 1024") $sweep_frames"
  finish
}

for scale in 1 2 5 fullscreen; do
  if [ "$scale" = fullscreen ]; then args=(--fullscreen); else args=(--scale "$scale"); fi
  : >"$work/runs"
  for _ in $(seq "$repeats"); do point_lesson "${args[@]}" >>"$work/runs"; done
  column_median() { awk -v c="$1" '{ print $c }' "$work/runs" | median; }
  latency=$(column_median 1) wall=$(column_median 2) cpu=$(column_median 3) xcpu=$(column_median 4)
  peak=$(column_median 5) count=$(column_median 6)
  printf '%s (%s): key -> frame %.2f ms; demonstration %.3f s (%+.2f %% of 4.525 s), %d frames; ' \
    "$scale" "${args[*]}" "$latency" "$wall" "$(calc "($wall / 4.525 - 1) * 100")" "$count"
  printf 'CPU kiseki %.1f %%, X server %.1f %% of a core; peak memory %.1f MB  [kiseki CPU per run: %s]\n' \
    "$cpu" "$xcpu" "$peak" "$(awk '{ printf "%s%.1f", (NR > 1 ? " " : ""), $3 }' "$work/runs")"
done
