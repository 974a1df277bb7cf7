# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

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
