#!/usr/bin/env bash
# A long recording in the window: two kiseki windows, each on an Xvfb of its
# own, run the three demonstrations over and over at 4x for
# KISEKI_BENCH_MINUTES real minutes (default 10); one records all the while
# (Shift+F12), the other does not. Prints the memory of each every minute and
# at the end, the recording's extra memory (goal: under 50 MB more than
# without), then stops the recording and prints the time from Shift+F12 to the
# saved file, as the window's frame log has it (goal: at most 100 ms), the
# GIF's size and that giflib reads it.
#
# usage: bench/recording.sh [KISEKI]   (default: build/release/src/hosts/sdl/kiseki)
set -euo pipefail
cd "$(dirname "$0")/.."
kiseki=${1:-build/release/src/hosts/sdl/kiseki}
minutes=${KISEKI_BENCH_MINUTES:-10}
if [ ! -x "$kiseki" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 4 >/dev/null
fi

work=$(mktemp -d)
pids=() xvfbs=() loops=()
cleanup() {
  for p in "${loops[@]}" "${pids[@]}" "${xvfbs[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source scripts/xvfb.sh  # from the checkout's top, where the cd above went

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

# start NAME: an Xvfb and kiseki in it at 4x; sets display_NAME, pid_NAME
start() {
  local name=$1
  mkdir -p "$work/$name.x"
  start_xvfb 1920x1080 "$work/$name.x"
  xvfbs+=("$xvfb_pid")
  local display=$xvfb_display
  DISPLAY=$display KISEKI_FRAME_LOG="$work/$name.log" "$kiseki" --time 5 --save-dir "$work/$name" 2>"$work/$name.err" &
  pids+=($!)
  local pid=$!
  for _ in $(seq 200); do grep -q ' frame ' "$work/$name.log" 2>/dev/null && break; sleep 0.05; done
  local window
  window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" | head -1)
  DISPLAY=$display xdotool windowfocus --sync "$window"
  DISPLAY=$display xdotool key --delay 100 F6 F6 F6
  printf -v "display_$name" '%s' "$display"
  printf -v "pid_$name" '%s' "$pid"
}

# demonstrations DISPLAY: the three, each followed by the end confirmation's 9, for ever
demonstrations() {
  while true; do
    for lesson in 1 2 3; do
      DISPLAY=$1 xdotool key --delay 150 "$lesson" 5 Return
      sleep 3
      DISPLAY=$1 xdotool key 9
      sleep 0.5
    done
  done
}

start plain
start recording
DISPLAY=$display_recording xdotool key shift+F12
demonstrations "$display_plain" &
loops+=($!)
demonstrations "$display_recording" &
loops+=($!)

echo "minute  without recording  recording   (RSS, MB)"
for minute in $(seq "$minutes"); do
  sleep 60
  printf '%6d  %17s  %9s\n' "$minute" "$(mb "$(rss_kb "$pid_plain")")" "$(mb "$(rss_kb "$pid_recording")")"
done
for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done
loops=()
sleep 4
plain_kb=$(rss_kb "$pid_plain") recording_kb=$(rss_kb "$pid_recording")
frames=$(awk '$2 == "frame" { n++ } END { print n + 0 }' "$work/recording.log")

DISPLAY=$display_recording xdotool key shift+F12
for _ in $(seq 100); do grep -q ' saved 0$' "$work/recording.log" && break; sleep 0.05; done
stop_ms=$(awk '$2 == "recording-key" && $3 == 1 { key = $1 } $2 == "saved" && $3 == 0 && key { printf "%.1f", ($1 - key) * 1000; exit }' "$work/recording.log")
gif=$(ls "$work"/recording/kiseki-*.gif)
gif_bytes=$(stat -c %s "$gif")
images=$(identify "$gif" 2>/dev/null | wc -l)

echo
printf 'after %d minutes at 4x, %d frames presented while recording\n' "$minutes" "$frames"
printf 'memory without recording:     %7s MB (peak %s MB)\n' "$(mb "$plain_kb")" "$(mb "$(peak_kb "$pid_plain")")"
printf 'memory while recording:       %7s MB (peak %s MB)\n' "$(mb "$recording_kb")" "$(mb "$(peak_kb "$pid_recording")")"
printf 'the recording takes:          %7s MB more (goal < 50 MB)\n' "$(mb $((recording_kb - plain_kb)))"
printf 'Shift+F12 to the saved file:  %7s ms (goal <= 100 ms)\n' "$stop_ms"
printf 'the GIF:                      %7s MB, %d images read back\n' "$(mb $((gif_bytes / 1024)))" "$images"
