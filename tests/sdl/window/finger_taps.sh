# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh, after pointer.sh
# (its mouse helper).

# --- Taps that fit fingers: a tap within 22 screen pixels of P is a tap on it
# at 1x too (its trace mark); a press on the black bands around the picture
# does nothing; a drag whose release the window never saw ends there, and the
# mouse moved afterwards types nothing.
rm -rf "$work/marked"
# --time 77: P of the line lesson starts at (50, 164.35).
"$play" --time 77 --out "$work/marked" 2 ENTER >/dev/null 2>&1
if start --time 77 --scale 1; then
  mouse 1 0 0 tap 304 120 tap 50 184
  shows "$work/marked/screen.png"
fi
stop
report "a tap 20 screen pixels from P at 1x leaves a trace mark"

clipboard_record() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
rm -rf "$work/line"
"$play" --time 77 --out "$work/line" 2 >/dev/null 2>&1
if start --time 77 --scale 1; then
  type_keys 2 F11
  sleep 1
  type_keys F10
  if title_is "kiseki 軌跡 (記録をクリップボードにコピーしました)"; then
    before=$(clipboard_record)
    # 1920 x 1080 at 2x: the picture at 320, 140; taps on each band, and a drag
    # from the left band over P's place.
    for place in "100 470" "1800 470" "960 60" "960 1000" "319 470"; do
      # shellcheck disable=SC2086  # the two coordinates
      xdotool mousemove --window "$window" $place click 1
      sleep 0.4
    done
    xdotool mousemove --window "$window" 200 470 mousedown 1 mousemove --window "$window" 420 470
    sleep 1
    xdotool mouseup 1
    sleep 0.5
    type_keys F10
    sleep 0.5
    after=$(clipboard_record)
    if [ -z "$before" ] || [ "$after" != "$before" ]; then
      detail="the record was '$before' before the presses on the bands, '$after' after"
    elif grep -q ' press ' "$work/frames.log"; then
      detail="a press on the bands reached the pointer"
    else
      shows "$work/line/screen.png"
    fi
  fi
fi
stop
report "a press on the black bands in fullscreen changes nothing (F10's record unchanged)"

if start --time 77 --scale 1; then
  type_keys 2
  sleep 0.5
  # A drag from P to the right; the window is hidden before the button goes up.
  mouse 1 0 0 down 50 164 move 120 164
  sleep 1
  timeout 5 xdotool windowunmap --sync "$window"
  xdotool mouseup 1
  timeout 5 xdotool windowmap --sync "$window"
  sleep 0.5
  dragged=$(grep -c ' key ' "$work/frames.log")
  if [ "$dragged" -lt 5 ]; then
    detail="the drag typed $dragged keys"
  else
    for x in 300 450 600; do
      xdotool mousemove --window "$window" "$x" 200
      sleep 0.4
    done
    sleep 1
    typed=$(($(grep -c ' key ' "$work/frames.log") - dragged))
    [ "$typed" = 0 ] || detail="the mouse moved with no button held typed $typed keys after the lost drag"
  fi
fi
stop
report "after a drag whose release the window missed, moving the mouse types nothing"
