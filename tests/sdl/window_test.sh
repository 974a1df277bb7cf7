#!/usr/bin/env bash
# The real kiseki window on an Xvfb display of its own. Keys are typed through
# XTest; the window's picture, scaled down, must equal pixel for pixel what
# kiseki-play renders for the same keys, and every picture pixel must be a whole
# square block of window pixels, also after whole demonstrations of frames that
# send only what changed, resized in the middle. Then holding the program (at
# every moment of a run, stepping, --paused), F9's sweep shown again, the pace
# keys in the title bar, saving pictures and recordings, the run's record (F10,
# --replay), closing the window, the program's own end, key storms, the
# title's note fading, a hang-up, recordings on a full disk, F11 with no window
# manager, a fatal fault and the command line.
#
# usage: window_test.sh KISEKI KISEKI-PLAY CLOSE-WINDOW FAULT-FIXTURE KEY-STORM HOLD-LATER-CONNECTIONS
set -uo pipefail
kiseki=$1 play=$2 close_window=$3 fault_fixture=$4 key_storm=$5 hold_later_connections=$6
work=$(mktemp -d)
xvfb_pid='' kiseki_pid='' window='' status='' detail='' preload='' asan_extra=''
passed=0 failed=0

cleanup() {
  [ -n "$kiseki_pid" ] && kill "$kiseki_pid" 2>/dev/null
  [ -n "${mounted:-}" ] && umount -l "$mounted" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

report() {  # report NAME: the outcome of the last check
  if [ -z "$detail" ]; then
    echo "ok   $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1: $detail"
    [ -s "$work/kiseki.out" ] && sed 's/^/     kiseki: /' "$work/kiseki.out"
    failed=$((failed + 1))
  fi
  detail=''
}

# --- Driving the window.

start() {  # start ARGS...: kiseki in its window, focused, its first frame shown
  rm -f "$work/frames.log" "$work/kiseki.out"
  local asan_options=${ASAN_OPTIONS:-}
  # A library preloaded ahead of the sanitizers' runtime is what we ask for.
  [ -n "$preload" ] && asan_options="${asan_options:+$asan_options:}verify_asan_link_order=0"
  [ -n "$asan_extra" ] && asan_options="${asan_options:+$asan_options:}$asan_extra"
  LD_PRELOAD="$preload" ASAN_OPTIONS="$asan_options" KISEKI_FRAME_LOG="$work/frames.log" \
    "$kiseki" "$@" >"$work/kiseki.out" 2>&1 &
  kiseki_pid=$! window=''
  for _ in $(seq 200); do
    if grep -q ' frame ' "$work/frames.log" 2>/dev/null; then
      window=$(xdotool search --onlyvisible --pid "$kiseki_pid" 2>/dev/null | head -1)
      [ -n "$window" ] && break
    fi
    sleep 0.05
  done
  if [ -z "$window" ]; then
    detail="no window showed a frame"
    return 1
  fi
  timeout 5 xdotool windowfocus --sync "$window"
}

running() {  # neither gone nor a zombie
  local stat
  stat=$(cat "/proc/$kiseki_pid/stat" 2>/dev/null) && ! grep -q '^[0-9]* ([^)]*) Z' <<<"$stat"
}

stop() {  # a window that does not end on SIGTERM (a message box open, say) is killed
  [ -z "$kiseki_pid" ] && return
  kill "$kiseki_pid" 2>/dev/null
  for _ in $(seq 40); do running || break; sleep 0.05; done
  running && kill -9 "$kiseki_pid" 2>/dev/null
  wait "$kiseki_pid" 2>/dev/null
  kiseki_pid=''
}

ends_within() {  # ends_within SECONDS: kiseki ends by itself; its exit status in $status
  for _ in $(seq $(($1 * 20))); do
    if ! running; then
      wait "$kiseki_pid"
      status=$? kiseki_pid=''
      return 0
    fi
    sleep 0.05
  done
  detail="still running after $1 s"
  return 1
}

# Keys one by one, each after the program has had time to take the one before,
# as kiseki-play types each key when the program polls an empty keyboard.
type_keys() { [ $# -eq 0 ] || xdotool key --delay 150 "$@"; }

shows() {  # shows PNG: within 10 s the window shows PNG at a whole scale, centred on black
  local expected=$1 differ='' w h scale x y
  for _ in $(seq 40); do
    if import -window "$window" "$work/shot.png" 2>/dev/null; then
      read -r w h <<<"$(identify -format '%w %h' "$work/shot.png")"
      scale=$((w / 640 < h / 400 ? w / 640 : h / 400))
      ((scale < 1)) && scale=1
      x=$(((w - 640 * scale) / 2)) y=$(((h - 400 * scale) / 2))
      convert "$work/shot.png" -crop "$((640 * scale))x$((400 * scale))+$x+$y" +repage -sample '640x400!' "$work/small.png"
      differ=$(compare -metric AE "$work/small.png" "$expected" null: 2>&1)
      if [ "$differ" = 0 ]; then
        convert "$work/small.png" -sample "$((640 * scale))x$((400 * scale))!" -background black \
          -extent "${w}x${h}-$x-$y" "$work/whole.png"
        differ=$(compare -metric AE "$work/shot.png" "$work/whole.png" null: 2>&1)
        [ "$differ" = 0 ] && return 0
        detail="not a crisp ${scale}x picture centred on black in ${w}x${h}: $differ pixels differ"
        return 1
      fi
    fi
    sleep 0.25
  done
  detail="${differ:-no screenshot}: pixels differ from kiseki-play"
  return 1
}

title_is() {  # title_is TEXT: the title bar reads TEXT within 2 s
  local title=''
  for _ in $(seq 20); do
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  detail="title '$title', not '$1'"
  return 1
}

# --- A display of our own, on a free number.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
if ! start_xvfb 1920x1080 "$work"; then
  echo "FAIL Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=$xvfb_display

# --- The picture: NAME | kiseki's arguments | keys typed | kiseki-play's keys |
# the window's size set afterwards. A fixed clock makes the random figures the
# same in both.
pictures=(
  "the menu at 2x|--time 5||"
  "a main-row digit|--time 5|1|1"
  "keypad digit, arrows, Enter and keypad Enter|--time 5|KP_1 Down Down Return KP_Enter|1 DOWN DOWN ENTER ENTER"
  "pace keys reach no program|--time 5|1 F5 Right F6 Return 9|1 RIGHT ENTER 9"
  "the line lesson at 1x|--scale 1 --time 77|2 Left Left Return|2 LEFT LEFT ENTER"
  "the point-and-line lesson|--time 4242|3 Up Right Right|3 UP RIGHT RIGHT"
  "resized larger: still 2x, centred|--time 5|1 Down|1 DOWN|1500 900"
  "resized smaller: 1x, centred|--time 5|1|1|1100 700"
)
# run_row 'NAME|ARGS|TYPED|KEYS|EXTRA': kiseki-play's picture for KEYS into
# $work/expected, then kiseki started with ARGS (the last is the clock) and TYPED
# typed into it; $name and $extra are the row's first and last fields.
run_row() {
  local args typed keys
  IFS='|' read -r name args typed keys extra <<<"$1"
  read -ra args <<<"$args"
  read -ra typed <<<"$typed"
  read -ra keys <<<"$keys"
  rm -rf "$work/expected"
  if ! "$play" --time "${args[-1]}" --out "$work/expected" "${keys[@]}" >/dev/null 2>&1; then
    detail="kiseki-play failed"
    return 1
  fi
  start "${args[@]}" && type_keys "${typed[@]}"
}

for row in "${pictures[@]}"; do
  if run_row "$row"; then
    # shellcheck disable=SC2086  # width and height
    [ -n "$extra" ] && timeout 5 xdotool windowsize --sync "$window" $extra
    shows "$work/expected/screen.png"
  fi
  stop
  report "$name"
done

# --- Frames send only the tiles that changed. After a whole demonstration, a
# long run of such frames, the window must show kiseki-play's last picture with
# nothing stale left behind; also when the window's size changes in the middle
# of the sweep (a new surface, drawn whole, then partial frames again), or when
# it is hidden and shown again.
# NAME | kiseki's arguments | keys typed | kiseki-play's keys | what happens 2 s
# into the sweep: a new size (the window moved to the corner first, so that all
# of it stays on the display), or the window hidden and shown again.
demonstrations=(
  "the point lesson's demonstration at 2x|--time 5|1 5 Return|1 5 ENTER|"
  "the line lesson's demonstration, resized from 2x to 1x in the middle|--time 77|2 5 Return|2 5 ENTER|1100 700"
  "the point-and-line demonstration, resized from 1x to 2x in the middle|--scale 1 --time 4242|3 5 Return|3 5 ENTER|1500 900"
  "the point lesson's demonstration, hidden and shown in the middle|--time 9|1 Down 5 Return|1 DOWN 5 ENTER|hide"
)
for row in "${demonstrations[@]}"; do
  if run_row "$row"; then
    sleep 2
    if [ "$extra" = hide ]; then
      timeout 5 xdotool windowunmap --sync "$window"
      sleep 0.3
      timeout 5 xdotool windowmap --sync "$window"
    elif [ -n "$extra" ]; then
      timeout 5 xdotool windowmove --sync "$window" 0 0
      # shellcheck disable=SC2086  # width and height
      timeout 5 xdotool windowsize --sync "$window" $extra
    fi
    if [ "$(awk '$2 == "frame" { n++ } END { print n + 0 }' "$work/frames.log")" -lt 50 ]; then
      detail="the sweep shows fewer than 50 frames in 2 s"
    else
      shows "$work/expected/screen.png"
    fi
  fi
  stop
  report "$name"
done

# --- The pointer: the mouse's main button on the picture, through the window's
# scale and letterbox, types the keys kiseki-play is given: a tap on a menu item
# its digit, a drag from P along L the arrows to the step nearest the pointer, a
# tap on P Enter, a tap elsewhere the arrows to its place.
# pointer_at SCALE LEFT TOP X Y: the window pixel at the centre of picture
# place (X, Y) for a picture at SCALE with its top left corner at LEFT, TOP.
pointer_at() { awk -v s="$1" -v l="$2" -v t="$3" -v x="$4" -v y="$5" \
  'BEGIN { printf "%d %d\n", l + x * s + s / 2, t + y * s + s / 2 }'; }
mouse() {  # mouse SCALE LEFT TOP ACTION X Y ...: xdotool at picture places, a pause after each
  local scale=$1 left=$2 top=$3
  shift 3
  while [ $# -ge 3 ]; do
    # shellcheck disable=SC2046  # the two coordinates
    xdotool mousemove --window "$window" $(pointer_at "$scale" "$left" "$top" "$2" "$3")
    case $1 in
      tap) xdotool click 1 ;;
      down) xdotool mousedown 1 ;;
      up) xdotool mouseup 1 ;;
    esac
    sleep 0.6
    shift 3
  done
}
play_keys=(2 $(printf 'RIGHT %.0s' $(seq 50)) ENTER $(printf 'LEFT %.0s' $(seq 25)))
rm -rf "$work/expected"
# --time 77: P of the line lesson starts at (50, 164.35).
if "$play" --time 77 --out "$work/expected" "${play_keys[@]}" >/dev/null 2>&1 && start --time 77; then
  mouse 2 0 0 tap 304 120 down 50 164 move 150 164 up 150 164 tap 150 165 tap 100 300
  shows "$work/expected/screen.png"
else
  [ -z "$detail" ] && detail="kiseki-play failed"
fi
stop
report "mouse at 2x: a menu item, a drag from P, a tap on P and a tap elsewhere give the keys' picture"

# A window made larger letterboxes the picture as fullscreen does (Xvfb has no
# window manager to make a window fullscreen).
rm -rf "$work/expected"
if "$play" --time 77 --out "$work/expected" 2 $(printf 'RIGHT %.0s' $(seq 25)) >/dev/null 2>&1 && start --time 77; then
  timeout 5 xdotool windowsize --sync "$window" 1500 900
  sleep 0.5
  # 1500 x 900 at 2x: black bands of 110 and 50 pixels.
  mouse 2 110 50 tap 304 120 tap 100 300
  shows "$work/expected/screen.png"
else
  [ -z "$detail" ] && detail="kiseki-play failed"
fi
stop
report "mouse in a larger window: places go through the letterbox"

# --- The opening scale: the largest whole scale within 90 % of the display.
opens_at() {  # opens_at WIDTHxHEIGHT SIZE: on a display of that size the window opens at SIZE
  local display_file="$work/display-$1" other_pid own_display=$DISPLAY size=''
  Xvfb -displayfd 6 -screen 0 "$1x24" -nolisten tcp 6>"$display_file" 2>/dev/null &
  other_pid=$!
  for _ in $(seq 200); do
    [ -s "$display_file" ] && break
    sleep 0.05
  done
  if [ -s "$display_file" ]; then
    export DISPLAY=":$(cat "$display_file")"
    if start --time 5; then
      size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
      [ "$size" = "$2" ] || detail="on $1 the window opens at $size, not $2"
    fi
    stop
  else
    detail="no Xvfb at $1"
  fi
  kill "$other_pid" 2>/dev/null
  wait "$other_pid" 2>/dev/null
  export DISPLAY=$own_display
  report "the window opens at $2 on a $1 display"
}
opens_at 1366x768 640x400
opens_at 1920x1080 1280x800
opens_at 2560x1440 1920x1200
opens_at 3840x2160 2560x1600
if start --scale 1 --time 5; then
  size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
  [ "$size" = 640x400 ] || detail="--scale 1 opens at $size"
fi
stop
report "--scale still decides"

# --- Holding: Pause or F7 holds the program between two statements and lets it
# go on, F8 steps it while held, the title bar says so; while held the picture stands (no frame, the same
# screenshot 2 s apart) and the keys typed wait in the buffer. The run then ends
# with kiseki-play's picture for the same keys. NAME | kiseki's arguments | keys
# typed before the hold | keys typed while held | kiseki-play's keys | seconds
# before the hold | the hold key | F8 steps while held, each one more frame (one
# dot of the sweep) that differs from the one before.
frame_count() { awk '$2 == "frame" { n++ } END { print n + 0 }' "$work/frames.log"; }
holds=(
  "held at the menu, the lesson's keys typed while held|--time 5||1 5 Return|1 5 ENTER|0.3|Pause|0"
  "held mid-sweep for 2 s|--time 5|1 5 Return||1 5 ENTER|1.5|F7|0"
  "held mid-sweep, three steps of one dot each|--time 5|1 5 Return||1 5 ENTER|1.5|F7|3"
)
for row in "${holds[@]}"; do
  IFS='|' read -r name args before meanwhile keys wait hold_key steps <<<"$row"
  read -ra args <<<"$args"
  read -ra before <<<"$before"
  read -ra meanwhile <<<"$meanwhile"
  read -ra keys <<<"$keys"
  rm -rf "$work/expected"
  detail=''
  if ! "$play" --time "${args[-1]}" --out "$work/expected" "${keys[@]}" >/dev/null 2>&1; then
    detail="kiseki-play failed"
  elif start "${args[@]}"; then
    type_keys "${before[@]}"
    sleep "$wait"
    type_keys "$hold_key"
    if title_is "kiseki 軌跡 (一時停止中)"; then
      type_keys "${meanwhile[@]}"
      sleep 0.3
      held_frames=$(frame_count)
      import -window "$window" "$work/held1.png"
      sleep 2
      import -window "$window" "$work/held2.png"
      if [ "$(frame_count)" != "$held_frames" ]; then
        detail="frames shown while held"
      elif [ "$(compare -metric AE "$work/held1.png" "$work/held2.png" null: 2>&1)" != 0 ]; then
        detail="the picture changed while held"
      fi
      for ((step = 1; step <= steps; step++)); do
        [ -n "$detail" ] && break
        cp "$work/held2.png" "$work/held1.png"
        type_keys F8
        sleep 0.5
        import -window "$window" "$work/held2.png"
        if [ "$(frame_count)" != $((held_frames + step)) ]; then
          detail="step $step: $(($(frame_count) - held_frames)) frames since the hold, not $step"
        elif [ "$(compare -metric AE "$work/held1.png" "$work/held2.png" null: 2>&1)" = 0 ]; then
          detail="step $step: the picture did not change"
        fi
      done
      if [ -z "$detail" ]; then
        type_keys "$hold_key"
        title_is "kiseki 軌跡" && shows "$work/expected/screen.png"
      fi
    fi
  fi
  stop
  report "$name"
done

# --- Pause moments: held for a second at the menu, after a lesson's pass, at the
# demonstration's first wait, mid-sweep (with and without steps) and at the last
# dot reached by steps, each run shows the same pictures in the same order as a
# run never held (the frame log's fingerprints) and ends with kiseki-play's
# picture; the sweep's running time without the held stretches is the unheld
# sweep's within 1 %. Then F9: the sweep again, frame for frame the first
# showing's, mid-sweep and at the end confirmation, held at its first dot under
# --paused.
pictures_of() { awk '$2 == "frame" { print $4 }' "$1" | uniq; }
until_quiet() {  # until no frame comes for 1 s (20 s at most)
  local last=-1
  for _ in $(seq 20); do
    [ "$(frame_count)" = "$last" ] && return 0
    last=$(frame_count)
    sleep 1
  done
  detail="frames still coming after 20 s"
  return 1
}
# The sweep's time from its first frame (after the last Enter) to the last frame,
# less every held stretch of it (a hold up to the next step, release or F9).
sweep_running_s() {
  awk '$2 == "key" && $3 == 13 { enter = $1; first = 0; held = 0; since = 0 }
       $2 == "frame" { if (!first && enter) first = $1; last = $1 }
       $2 == "held" && first { since = $1 }
       ($2 == "release" || $2 == "step" || $2 == "replay") && since { held += $1 - since; since = 0 }
       END { printf "%.4f", last - first - held }' "$1"
}
within_percent() {  # within_percent A B P: |A - B| <= P % of B
  awk -v a="$1" -v b="$2" -v p="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= b * p / 100) }'
}
moment_keys=(1 Down Return 5 Return)
rm -rf "$work/expected"
"$play" --time 5 --out "$work/expected" 1 DOWN ENTER 5 ENTER >/dev/null 2>&1
if start --time 5; then
  type_keys "${moment_keys[@]}"
  sleep 4
  until_quiet && cp "$work/frames.log" "$work/unheld.log"
fi
stop
pictures_of "$work/unheld.log" >"$work/unheld.pictures" 2>/dev/null
unheld_s=$(sweep_running_s "$work/unheld.log" 2>/dev/null)
# The sweep's pictures: from the first after the last Enter to the end confirmation's.
sweep_pictures() {
  awk '$2 == "key" && $3 == 13 { n = NR } { line[NR] = $0 } END {
         for (k = n + 1; k <= NR; k++) { split(line[k], f, " "); if (f[2] == "frame") print f[4] } }' "$1" | uniq
}
sweep_pictures "$work/unheld.log" >"$work/unheld.sweep" 2>/dev/null
if [ ! -s "$work/unheld.sweep" ] || [ "$(wc -l <"$work/unheld.sweep")" -lt 100 ]; then
  detail="the unheld run showed no whole sweep"
fi
report "a sweep never held, for the pause moments ($(wc -l <"$work/unheld.sweep" 2>/dev/null) pictures, ${unheld_s:-?} s)"

# NAME | keys before the hold | seconds before the hold | F8 steps while held ("last": up
# to the sweep's last dot) | keys after the hold
moments=(
  "held at the menu||0.3|0|1 Down Return 5 Return"
  "held after a lesson's pass|1 Down|0.3|0|Return 5 Return"
  "held at the demonstration's first wait|1 Down Return 5|0.3|0|Return"
  "held mid-sweep|1 Down Return 5 Return|1.5|0|"
  "held mid-sweep, three steps of one dot each|1 Down Return 5 Return|1.5|3|"
  "held near the end, the last dot reached by steps|1 Down Return 5 Return|3.6|last|"
)
last_dot=$(tail -2 "$work/unheld.sweep" 2>/dev/null | head -1)
for row in "${moments[@]}"; do
  IFS='|' read -r name before wait steps after <<<"$row"
  read -ra before <<<"$before"
  read -ra after <<<"$after"
  detail=''
  if [ ! -s "$work/unheld.sweep" ]; then
    detail="no unheld run to compare with"
  elif start --time 5; then
    type_keys "${before[@]}"
    sleep "$wait"
    type_keys F7
    title_is "kiseki 軌跡 (一時停止中)" && sleep 1
    taken=0
    if [ "$steps" = last ]; then
      # On by steps until the last dot shows (a sweep held before its tenth-last dot).
      while [ -z "$detail" ] && [ "$(awk '$2 == "frame" { p = $4 } END { print p }' "$work/frames.log")" != "$last_dot" ]; do
        taken=$((taken + 1))
        [ "$taken" -gt 40 ] && detail="the last dot not reached in 40 steps" && break
        type_keys F8
        sleep 0.3
      done
    else
      for ((step = 1; step <= steps; step++)); do type_keys F8; sleep 0.3; done
    fi
    [ -z "$detail" ] && [ "$steps" = last ] && [ "$taken" -lt 2 ] &&
      detail="held too late: $taken step(s) to the last dot"
    if [ -z "$detail" ]; then
      type_keys F7
      type_keys "${after[@]}"
      until_quiet
    fi
    if [ -z "$detail" ]; then
      pictures_of "$work/frames.log" >"$work/held.pictures"
      held_s=$(sweep_running_s "$work/frames.log")
      if ! cmp -s "$work/held.pictures" "$work/unheld.pictures"; then
        detail="pictures differ from the unheld run's: $(diff "$work/unheld.pictures" "$work/held.pictures" | grep -c '^[<>]') lines of the fingerprints' diff"
      elif [ "$steps" = last ]; then
        # The end confirmation follows the last dot within one pause of the sweep.
        gap=$(awk '$2 == "release" { r = $1 } $2 == "frame" { f = $1 } END { printf "%.3f", f - r }' "$work/frames.log")
        awk -v g="$gap" 'BEGIN { exit !(g >= 0 && g < 0.2) }' ||
          detail="the end confirmation came ${gap} s after the release, not within one pause"
      elif ! within_percent "$held_s" "$unheld_s" 1; then
        detail="the sweep ran ${held_s} s without its held time, the unheld one ${unheld_s} s (more than 1 % apart)"
      fi
    fi
    [ -z "$detail" ] && shows "$work/expected/screen.png"
  fi
  stop
  report "$name"
done

# F9 at the end confirmation and in the middle of the sweep: the sweep again from
# its first dot, every picture as in the first showing, on the same figure with
# the same marks, and the run goes on as after the first showing.
# NAME | seconds after the sweep's Enter before F9
rm -rf "$work/after9" "$work/lesson1"
"$play" --time 5 --out "$work/lesson1" 1 >/dev/null 2>&1
"$play" --time 5 --out "$work/after9" 1 DOWN ENTER 5 ENTER 9 >/dev/null 2>&1
replays=(
  "F9 at the end confirmation shows the same sweep again|6"
  "F9 mid-sweep shows the sweep again from its start|1.5"
)
for row in "${replays[@]}"; do
  IFS='|' read -r name wait <<<"$row"
  detail=''
  if [ ! -s "$work/unheld.sweep" ]; then
    detail="no unheld run to compare with"
  elif start --time 5; then
    type_keys "${moment_keys[@]}"
    sleep "$wait"
    type_keys F9
    sleep 4
    until_quiet
    if [ -z "$detail" ]; then
      replayed=$(awk '$2 == "replay" { n++ } END { print n + 0 }' "$work/frames.log")
      awk 'shown && $2 == "frame" { print $4 } $2 == "replay" { shown = 1 }' "$work/frames.log" | uniq >"$work/again.sweep"
      if [ "$replayed" != 1 ]; then
        detail="F9 logged $replayed times"
      elif ! cmp -s "$work/again.sweep" "$work/unheld.sweep"; then
        detail="the second showing's $(wc -l <"$work/again.sweep") pictures differ from the first's $(wc -l <"$work/unheld.sweep")"
      elif ! cmp -s <(awk '$2 == "replay" { exit } { print }' "$work/frames.log" | sweep_pictures /dev/stdin) \
        <(head -n "$(awk '$2 == "replay" { exit } { print }' "$work/frames.log" | sweep_pictures /dev/stdin | wc -l)" "$work/unheld.sweep"); then
        detail="the first showing, up to F9, differs from the unheld sweep"
      elif shows "$work/expected/screen.png"; then
        type_keys 9
        shows "$work/after9/screen.png"
      fi
    fi
  fi
  stop
  report "$name"
done

# --paused: the sweep held at its first dot once its Enter is pressed; F7 runs
# it to the unheld run's pictures; F9 shows it again, held at its first dot too.
first_dot=$(head -1 "$work/unheld.sweep" 2>/dev/null)
latest_picture() { awk '$2 == "frame" { p = $4 } END { print p }' "$work/frames.log"; }
detail=''
if [ ! -s "$work/unheld.sweep" ]; then
  detail="no unheld run to compare with"
elif start --time 5 --paused; then
  type_keys "${moment_keys[@]}"
  if title_is "kiseki 軌跡 (一時停止中)"; then
    held_frames=$(frame_count)
    sleep 1
    if [ "$(latest_picture)" != "$first_dot" ]; then
      detail="held at another picture than the sweep's first dot"
    elif [ "$(frame_count)" != "$held_frames" ]; then
      detail="frames shown while held"
    else
      type_keys F7
      sleep 4
      until_quiet
    fi
  fi
  if [ -z "$detail" ]; then
    pictures_of "$work/frames.log" >"$work/held.pictures"
    cmp -s "$work/held.pictures" "$work/unheld.pictures" || detail="pictures differ from the unheld run's"
  fi
  if [ -z "$detail" ]; then
    type_keys F9
    if title_is "kiseki 軌跡 (一時停止中)"; then
      sleep 0.5
      if [ "$(latest_picture)" != "$first_dot" ]; then
        detail="F9 under --paused held at another picture than the sweep's first dot"
      else
        type_keys F7
        sleep 4
        until_quiet && shows "$work/expected/screen.png"
      fi
    fi
  fi
fi
stop
report "--paused holds the sweep at its first dot, and the sweep shown again by F9"

# F9 with no sweep to show again (at the menu, and back at it after one) says so
# in the title and leaves the run as it is.
detail=''
if start --time 5; then
  type_keys F9
  title_is "kiseki 軌跡 (もう一度見るデモンストレーションがありません)"
  if [ -z "$detail" ] && grep -q ' replay ' "$work/frames.log"; then
    detail="F9 at the menu started a replay"
  fi
  [ -z "$detail" ] && type_keys 1 && shows "$work/lesson1/screen.png"
fi
stop
report "F9 with no sweep to show again says so"

# --- The pace keys: F5 slower, F6 faster, from 1/4x to 4x, named in the title
# bar while not 1x.
if start --time 5; then
  for step in "F5|kiseki 軌跡 (速さ ½×)" "F5 F5|kiseki 軌跡 (速さ ¼×)" "F6 F6|kiseki 軌跡" \
    "F6 F6 F6|kiseki 軌跡 (速さ 4×)" "F5 F5|kiseki 軌跡"; do
    IFS='|' read -r presses title <<<"$step"
    read -ra presses <<<"$presses"
    type_keys "${presses[@]}"
    title_is "$title" || break
  done
fi
stop
report "the pace keys step through 1/4x to 4x in the title bar"

# --- Saving: F12 writes the picture shown as a PNG into --save-dir, Shift+F12
# starts and stops a GIF of what the window shows; the title bar says where each
# file went and while it records; neither key reaches the program.
saves="$work/saves"
newest() { ls -t "$saves"/kiseki-*."$1" 2>/dev/null | head -1; }
appears() {  # appears EXT: a saved file of that kind within 5 s, its path in $file
  file=''
  for _ in $(seq 50); do
    file=$(newest "$1")
    [ -n "$file" ] && return 0
    sleep 0.1
  done
  detail="no .$1 file in $saves"
  return 1
}
rm -rf "$saves" "$work/lesson" "$work/turned"
"$play" --time 5 --out "$work/lesson" 1 >/dev/null 2>&1
"$play" --time 5 --out "$work/turned" 1 DOWN DOWN >/dev/null 2>&1
if start --time 5 --save-dir "$saves"; then
  type_keys 1 F12
  if appears png && title_is "kiseki 軌跡 (保存しました: $file)"; then
    differ=$(compare -metric AE "$file" "$work/lesson/screen.png" null: 2>&1)
    [ "$differ" = 0 ] || detail="the saved PNG differs from kiseki-play's picture in $differ pixels"
  fi
  if [ -z "$detail" ]; then
    type_keys shift+F12
    title_is "kiseki 軌跡 (録画中)" && type_keys Down Down && sleep 0.5 && type_keys shift+F12
  fi
  if [ -z "$detail" ] && appears gif && title_is "kiseki 軌跡 (保存しました: $file)"; then
    convert "$file" -coalesce "$work/gif-%03d.png"
    frames=$(ls "$work"/gif-*.png | wc -l)
    last=$(ls "$work"/gif-*.png | tail -1)
    differ=$(compare -metric AE "$last" "$work/turned/screen.png" null: 2>&1)
    if [ "$frames" -lt 3 ]; then
      detail="the GIF has $frames frames, not the picture and two turns"
    elif [ "$differ" != 0 ]; then
      detail="the GIF's last frame differs from kiseki-play's in $differ pixels"
    fi
  fi
  [ -z "$detail" ] && shows "$work/turned/screen.png"
fi
stop
report "F12 saves the picture, Shift+F12 records a GIF, and neither reaches the program"

# A recording of a sweep held for 2 s keeps the sweep's pace: no image of it
# stays for the held time (delays in hundredths; the last image stays until the stop).
rm -rf "$saves"
if start --time 5 --save-dir "$saves"; then
  type_keys 1 5 shift+F12
  title_is "kiseki 軌跡 (録画中)" && type_keys Return && sleep 1.5 && type_keys F7
  title_is "kiseki 軌跡 (一時停止中) (録画中)"
  if [ -z "$detail" ]; then
    sleep 2
    type_keys F7
    sleep 4
    type_keys shift+F12
    if appears gif && title_is "kiseki 軌跡 (保存しました: $file)"; then
      identify -format '%T\n' "$file" | head -n -1 >"$work/delays"
      longest=$(sort -n "$work/delays" | tail -1)
      if [ "$(wc -l <"$work/delays")" -lt 180 ]; then
        detail="the GIF holds $(wc -l <"$work/delays") images, not the whole sweep"
      elif [ "$longest" -ge 50 ]; then
        detail="an image of the GIF stays ${longest} hundredths: the held time was recorded"
      fi
    fi
  fi
fi
stop
report "a recording leaves out the time the sweep was held"

# --- A run's record: F10 puts it on the clipboard (the title bar says so), the
# same text as kiseki-play's record for the same keys and clock; the window
# opened with --replay shows kiseki-play's picture for it at once and goes on
# live. A record copied in the middle of a demonstration opens there and runs on
# to kiseki-play's picture of the finished sweep.
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
record_of() { sed -n 's/^  "replay": "\(.*\)",\{0,1\}$/\1/p' "$1/state.json"; }
rm -rf "$work/expected" "$work/more" "$work/swept" "$work/middle"
"$play" --time 5 --out "$work/expected" 3 UP RIGHT RIGHT >/dev/null 2>&1
"$play" --time 5 --out "$work/more" 3 UP RIGHT RIGHT LEFT >/dev/null 2>&1
expected_record=$(record_of "$work/expected")
copied=''
if start --time 5; then
  type_keys 3 Up Right Right F10
  if title_is "kiseki 軌跡 (記録をクリップボードにコピーしました)"; then
    copied=$(clipboard)
    [ "$copied" = "$expected_record" ] || detail="the clipboard holds '$copied', kiseki-play's record is '$expected_record'"
  fi
fi
stop
if [ -z "$detail" ] && start --replay "$copied"; then
  shows "$work/expected/screen.png" && type_keys Left && shows "$work/more/screen.png"
fi
stop
report "F10 copies kiseki-play's record of the run; --replay opens at its picture and goes on"

"$play" --time 5 --out "$work/swept" 1 5 ENTER >/dev/null 2>&1
if start --time 5; then
  type_keys 1 5 Return
  sleep 1.5
  type_keys F10
  if title_is "kiseki 軌跡 (記録をクリップボードにコピーしました)"; then
    copied=$(clipboard)
    case $copied in
      1_5_15E__*) detail="the record '$copied' has no end in the middle of the sweep" ;;
      1_5_15E_[1-9]*_*) ;;
      *) detail="the record '$copied' is not the run's" ;;
    esac
  fi
fi
stop
if [ -z "$detail" ]; then
  "$play" --out "$work/middle" --replay "$copied" >/dev/null 2>&1 || detail="kiseki-play refuses '$copied'"
  differ=$(compare -metric AE "$work/middle/screen.png" "$work/swept/screen.png" null: 2>&1)
  [ -z "$detail" ] && [ "$differ" != 0 ] && detail="kiseki-play's replay of '$copied' differs in $differ pixels"
fi
if [ -z "$detail" ] && start --replay "$copied"; then
  shows "$work/swept/screen.png"
fi
stop
report "a record copied in the middle of a demonstration opens there and runs on"

# --- Ending: closing the window at once with status 0, idle or busy; the
# program's own end with status 0.
for row in "at the menu|" "after a demonstration's start|1 5 Return"; do
  IFS='|' read -r name typed <<<"$row"
  read -ra typed <<<"$typed"
  if start --time 5; then
    type_keys "${typed[@]}"
    sleep 0.3
    "$close_window" "$window"
    ends_within 3 && [ "$status" -ne 0 ] && detail="exit status $status"
  fi
  stop
  report "closing the window $name ends with status 0"
done

rm -rf "$work/expected"
"$play" --time 5 --out "$work/expected" 1 1 1 >/dev/null 2>&1
if ! grep -q '"ended": true' "$work/expected/state.json"; then
  detail="kiseki-play does not end on 1 1 1"
elif start --time 5; then
  type_keys 1 1 1
  ends_within 5 && [ "$status" -ne 0 ] && detail="exit status $status"
fi
stop
report "the end confirmation's 1 ends the program with status 0"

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

# --- The title's note on a saved file lasts a few seconds; then the title is
# as it was, also while the program waits for a key with nothing to draw.
saves="$work/saves"
rm -rf "$saves"
if start --time 5 --save-dir "$saves"; then
  type_keys F12
  if appears png && title_is "kiseki 軌跡 (保存しました: $file)"; then
    sleep 6
    title_is "kiseki 軌跡"
  fi
fi
stop
report "the title's note on a saved file goes after a few seconds"

title_matches() {  # title_matches REGEX: the title bar matches REGEX within 2 s
  local title=''
  for _ in $(seq 20); do
    title=$(xdotool getwindowname "$window")
    [[ $title =~ $1 ]] && return 0
    sleep 0.1
  done
  detail="title '$title' does not match '$1'"
  return 1
}

gif_ends_with() {  # gif_ends_with GIF PNG: the GIF has at least two frames, the last PNG's picture
  rm -f "$work"/gif-*.png
  convert "$1" -coalesce "$work/gif-%03d.png"
  local frames last differ
  frames=$(ls "$work"/gif-*.png 2>/dev/null | wc -l)
  last=$(ls "$work"/gif-*.png 2>/dev/null | tail -1)
  differ=$(compare -metric AE "$last" "$2" null: 2>&1)
  if [ "$frames" -lt 2 ]; then
    detail="the GIF has $frames frames"
  elif [ "$differ" != 0 ]; then
    detail="the GIF's last frame differs from kiseki-play's in $differ pixels"
  fi
  [ -z "$detail" ]
}

message_box_ends_it() {  # a message box shows within 5 s; Return closes it and kiseki ends, status in $status
  local box=''
  for _ in $(seq 100); do
    box=$(xwininfo -root -children | awk '/"kiseki 軌跡"/ { print $1 }' | while read -r id; do
      [ $((id)) -ne "$window" ] && echo "$id"
    done | head -1)
    [ -n "$box" ] && break
    sleep 0.05
  done
  if [ -z "$box" ]; then
    detail="no message box"
    return 1
  fi
  # A box just made may not take the key yet: Return until it goes.
  for _ in $(seq 25); do
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
    sleep 0.2
    if ! running; then
      wait "$kiseki_pid"
      status=$? kiseki_pid=''
      return 0
    fi
  done
  detail="still running 5 s after its message box"
  return 1
}

# --- A hang-up (the terminal closed) ends the window as SIGTERM does: the
# recording is saved, status 0.
rm -rf "$work/lesson"
"$play" --time 5 --out "$work/lesson" 1 >/dev/null 2>&1
saves="$work/hangup"
if start --time 5 --save-dir "$saves"; then
  type_keys shift+F12 1
  if title_is "kiseki 軌跡 (録画中)" && shows "$work/lesson/screen.png"; then
    kill -HUP "$kiseki_pid"
    if ends_within 5; then
      if [ "$status" -ne 0 ]; then
        detail="exit status $status"
      elif appears gif; then
        gif_ends_with "$file" "$work/lesson/screen.png"
      fi
    fi
  fi
fi
stop
report "SIGHUP saves the recording and ends with status 0"

# --- A recording is never lost while the window is open: on a full disk
# Shift+F12 says why it cannot be saved and keeps it, and once there is room the
# next Shift+F12 saves it into the same folder. Closing the window with a
# recording that cannot be saved shows a message box and ends with status 1.
# The full disk is a small tmpfs, which only root may mount.
full="$work/full" mounted=''
mkdir -p "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  mounted=$full
  saves="$full/saves"
  mkdir -p "$saves"
  fill() { head -c 1M /dev/zero >"$full/filler" 2>/dev/null; }
  fill
  no_room="^kiseki 軌跡 \(保存できません: cannot write $saves/kiseki-[0-9-]*\.gif: No space left on device; Shift\+F12 でもう一度保存\)$"
  if start --time 5 --save-dir "$saves"; then
    type_keys shift+F12 1
    if title_is "kiseki 軌跡 (録画中)" && shows "$work/lesson/screen.png"; then
      type_keys shift+F12
      if title_matches "$no_room"; then
        if [ -n "$(ls "$saves")" ]; then
          detail="a file shows in the folder: $(ls "$saves")"
        else
          rm -f "$full/filler"
          type_keys shift+F12
          appears gif && title_is "kiseki 軌跡 (保存しました: $file)" && gif_ends_with "$file" "$work/lesson/screen.png"
        fi
      fi
    fi
  fi
  stop
  report "on a full disk a recording is kept, and saved by Shift+F12 once there is room"

  rm -rf "${saves:?}"/* "$saves"/.[!.]*
  fill
  if start --time 5 --save-dir "$saves"; then
    type_keys shift+F12 1
    if title_is "kiseki 軌跡 (録画中)"; then
      "$close_window" "$window"
      if message_box_ends_it; then
        if [ "$status" -ne 1 ]; then
          detail="exit status $status"
        elif ! grep -q 'No space left on device' "$work/kiseki.out"; then
          detail="stderr does not say why"
        elif [ -n "$(ls -A "$saves")" ]; then
          detail="files left in the folder: $(ls -A "$saves")"  # the hidden part too
        fi
      fi
    fi
  fi
  stop
  report "closing the window with a recording a full disk refuses: a message box, then status 1"
  umount -l "$full"
  mounted=''
else
  echo "skip a recording on a full disk: cannot mount a small tmpfs here (needs root)"
fi

# --- F11 on a display with no window manager (as this one): no one to ask for
# fullscreen, so the window covers the display itself, the picture whole at the
# larger scale; F11 again puts it back as it was.
size_is() {  # size_is WxH: the window's size within 2 s
  local size=''
  for _ in $(seq 20); do
    size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = "$1" ] && return 0
    sleep 0.1
  done
  detail="the window is $size, not $1"
  return 1
}
rm -rf "$work/expected" "$work/turned"
"$play" --time 5 --out "$work/expected" 1 >/dev/null 2>&1
"$play" --time 5 --out "$work/turned" 1 DOWN >/dev/null 2>&1
if start --time 5; then
  type_keys 1
  if size_is 1280x800 && shows "$work/expected/screen.png"; then
    type_keys F11
    if size_is 1920x1080 && shows "$work/expected/screen.png"; then
      type_keys F11
      size_is 1280x800 && type_keys Down && shows "$work/turned/screen.png"
    fi
  fi
fi
stop
report "F11 with no window manager: the window covers the display, and F11 again puts it back"

if start --time 5 --fullscreen; then
  type_keys 1
  if size_is 1920x1080 && shows "$work/expected/screen.png"; then
    type_keys F11
    size_is 1280x800 && shows "$work/expected/screen.png"
  fi
fi
stop
report "--fullscreen with no window manager: the window covers the display, F11 puts it at 2x"

# --- A fatal fault: a program that indexes DA past its bound, run in the same
# window host. The report in a message box captioned with the title, status 2.
expected_report='続行不可能なエラーが発生しました KISEKI.BAS [1140行]'
program=$kiseki
kiseki=$fault_fixture
if start; then
  type_keys 1
  box=''
  for _ in $(seq 100); do
    # The box is the other top-level window with the title.
    box=$(xwininfo -root -children | awk '/"kiseki 軌跡"/ { print $1 }' | while read -r id; do
      [ $((id)) -ne "$window" ] && echo "$id"
    done | head -1)
    [ -n "$box" ] && break
    sleep 0.05
  done
  if [ -z "$box" ]; then
    detail="no message box"
  else
    timeout 5 xdotool windowfocus --sync "$box"
    xdotool key Return
    if ends_within 5; then
      if [ "$status" -ne 2 ]; then
        detail="exit status $status"
      elif ! grep -qF "$expected_report" "$work/kiseki.out"; then
        detail="stderr lacks the report"
      elif ! grep -q 'array DA' "$work/kiseki.out"; then
        detail="stderr lacks the details"
      fi
    fi
  fi
fi
stop
kiseki=$program
report "a fatal fault shows its report and ends with status 2"

# --- The command line.
"$kiseki" --help | grep -q '^usage: kiseki' || detail="--help shows no usage"
"$kiseki" --version | grep -qx 'kiseki [0-9.]*' || detail="--version shows no version"
"$kiseki" --scale 9 2>/dev/null
[ $? -eq 64 ] || detail="--scale 9 is not refused with status 64"
refusal=$("$kiseki" --replay 1_5_3__zzzz 2>&1)
[ $? -eq 64 ] || detail="a bad record is not refused with status 64"
[ "$refusal" = "kiseki: --replay: the record's check does not match: it was changed or cut short" ] ||
  detail="a bad record is refused with '$refusal'"
report "--help, --version, a refused argument and a refused record"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
