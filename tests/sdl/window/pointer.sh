# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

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
