# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- The display going under a recording: the X server ends (on a display of
# this topic's own, started for it) or another program destroys the window.
# Either way the recording, taken in the middle of a sweep, is saved whole
# under its name, and kiseki ends with status 1 and a line on stderr that says
# why and names the file. The GIF is read back by ImageMagick's own decoder
# (not giflib, which wrote it): its first image is kiseki-play's picture where
# the recording started, and the sweep's frames follow.
rm -rf "$work/lesson"
"$play" --time 5 --out "$work/lesson" 1 >/dev/null 2>&1

# record_a_sweep: in the window just started, a recording from the lesson's
# picture into the sweep; then kiseki is left to what comes.
record_a_sweep() {
  type_keys 1 && shows "$work/lesson/screen.png" && type_keys shift+F12 &&
    title_is "kiseki 軌跡 (録画中)" && type_keys 5 Return && sleep 1.5 && running
}

# saved_whole WHY: kiseki ended with status 1, saying WHY and where the GIF
# went, and the GIF is whole.
saved_whole() {
  local said frames
  said=$(grep '^kiseki: ' "$work/kiseki.out" | head -1)
  file=${said#"kiseki: $1; the recording is saved as "}
  if [ "$status" -ne 1 ]; then
    detail="exit status $status"
  elif [ "$file" = "$said" ] || [ ! -f "$file" ] || [ "$(dirname "$file")" != "$saves" ]; then
    detail="stderr says '$said', not why and where the recording went"
  elif [ -n "$(find "$saves" -mindepth 1 ! -name 'kiseki-*.gif')" ]; then
    detail="left in the folder: $(ls -A "$saves")"
  elif [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" != 3b ]; then
    detail="the GIF has no trailer"
  elif ! identify -regard-warnings "$file" >"$work/identify.out" 2>&1; then
    detail="ImageMagick cannot read the GIF: $(tail -1 "$work/identify.out")"
  else
    frames=$(wc -l <"$work/identify.out")
    rm -f "$work"/lost-*.png
    convert "$file" -coalesce "$work/lost-%04d.png"
    differ=$(compare -metric AE "$work/lost-0000.png" "$work/lesson/screen.png" null: 2>&1)
    if [ "$frames" -lt 10 ]; then
      detail="the GIF has $frames images, not the sweep's"
    elif [ "$differ" != 0 ]; then
      detail="the GIF's first image differs from kiseki-play's in $differ pixels"
    fi
  fi
  [ -z "$detail" ]
}

lost=$work/lost
mkdir -p "$lost"
main_xvfb=$xvfb_pid main_display=$DISPLAY
if start_xvfb 1280x800 "$lost"; then
  lost_xvfb=$xvfb_pid
  xvfb_pid=$main_xvfb
  export DISPLAY=$xvfb_display
  saves="$work/lost-saves"
  if start --time 5 --save-dir "$saves" && record_a_sweep; then
    kill "$lost_xvfb"
    wait "$lost_xvfb" 2>/dev/null
    ends_within 10 && saved_whole "the connection to the X display broke"
  fi
  stop
  kill "$lost_xvfb" 2>/dev/null
  export DISPLAY=$main_display
else
  xvfb_pid=$main_xvfb
  detail="a second Xvfb did not start: $(tail -1 "$lost/xvfb.log")"
fi
report "the X server ends during a recording: the GIF is saved whole, status 1 and why on stderr"

saves="$work/closed-saves"
if start --time 5 --save-dir "$saves" && record_a_sweep; then
  xdotool windowclose "$window"
  ends_within 10 && saved_whole "another program destroyed the window"
fi
stop
report "another program destroys the window during a recording: the GIF is saved whole, status 1 and why on stderr"
