# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- Key storms. 10,000 keys in one second in the point lesson, and an arrow
# held down with auto-repeat through the whole demonstration: afterwards a key
# changes the picture within one frame, another storm takes no more memory, and
# closing the window ends kiseki within 1 s with status 0 and no X error.
# Closing used to race SDL's wake-up message, sent through a second X connection
# when an event ended a wait, against the window's destruction: it failed in
# 3 runs of 25 on a busy machine. 25 runs catch that with 96 % certainty, and one more
# with the second connection's requests held back until it closes catches it
# every time.

rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$kiseki_pid/status"; }
# With ASan, freed memory waits in a quarantine before it is used again, and the
# memory taken grows with every allocation, leak or not.
asan_extra=quarantine_size_mb=0

settled() {  # the frame log stops growing for 0.3 s, within 30 s
  local size=-1 now
  for _ in $(seq 100); do
    now=$(wc -l <"$work/frames.log")
    [ "$now" = "$size" ] && return 0
    size=$now
    sleep 0.3
  done
  detail="still drawing 30 s after the storm"
  return 1
}

answers_at_once() {  # answers_at_once KEY: KEY changes the picture, in the first frame after it, within 1/60 s
  local before
  settled || return 1
  import -window "$window" "$work/before.png" 2>/dev/null
  before=$(wc -l <"$work/frames.log")
  xdotool key "$1"
  for _ in $(seq 40); do
    tail -n "+$((before + 1))" "$work/frames.log" | grep -q ' frame ' && break
    sleep 0.05
  done
  local late
  late=$(tail -n "+$((before + 1))" "$work/frames.log" | awk '
    $2 == "key" && key == "" { key = $1 }
    $2 == "frame" && key != "" { printf "%.4f", $1 - key; exit }')
  if [ -z "$late" ]; then
    detail="no frame after a key"
    return 1
  fi
  if ! awk -v late="$late" 'BEGIN { exit !(late <= 1 / 60) }'; then
    detail="the first frame came $late s after the key"
    return 1
  fi
  echo "     $1: the first frame $late s after the key"
  import -window "$window" "$work/after.png" 2>/dev/null
  if [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" = 0 ]; then
    detail="$1 does not change the picture"
    return 1
  fi
}

closes_at_once() {  # closing the window ends kiseki within 1 s, status 0, no X error
  "$close_window" "$window"
  ends_within 1 || return 1
  if [ "$status" -ne 0 ]; then
    detail="exit status $status"
  elif grep -q 'X Error' "$work/kiseki.out"; then
    detail="an X error: $(head -1 "$work/kiseki.out")"
  fi
  [ -z "$detail" ]
}

storm() { "$key_storm" 10000 1 Left Up Right Down; }

for run in $(seq 26); do
  # The last run holds the second connection's requests back.
  [ "$run" -eq 26 ] && preload=$hold_later_connections
  if start --time 5; then
    type_keys 1
    storm
    if [ "$run" -eq 1 ]; then
      # The first storm fills what is filled once; the second must add nothing.
      settled && first=$(rss_kb) && storm && settled && second=$(rss_kb) &&
        echo "     memory after one storm ${first} kB, after two ${second} kB" &&
        [ $((second - first)) -gt 256 ] && detail="a second storm took $((second - first)) kB more"
      [ -z "$detail" ] && answers_at_once Down
    fi
    [ -z "$detail" ] && closes_at_once
  fi
  preload=''
  stop
  [ -n "$detail" ] && detail="run $run: $detail" && break
done
report "10,000 keys in a second: answers within a frame, bounded, closes at once (26 runs)"

rm -rf "$work/expected"
"$play" --time 5 --out "$work/expected" 1 5 RIGHT >/dev/null 2>&1
if start --time 5; then
  type_keys 1 5
  before=$(rss_kb)
  # The demonstration lasts 181 delay loops of 25 ms; held a second longer.
  xdotool keydown Right
  sleep 5.5
  xdotool keyup Right
  after=$(rss_kb)
  repeats=$(grep -c ' key ' "$work/frames.log")
  echo "     $repeats keys; memory ${before} kB before the demonstration, ${after} kB after"
  if [ "$repeats" -lt 50 ]; then
    detail="only $repeats keys: no auto-repeat"
  elif [ $((after - before)) -gt 256 ]; then
    detail="the held key took $((after - before)) kB"
  elif shows "$work/expected/screen.png"; then
    # The end confirmation's 9: back to the menu.
    answers_at_once 9 && closes_at_once
  fi
fi
stop
report "an arrow held through the demonstration: the demonstration as ever, answers, closes"
asan_extra=''
