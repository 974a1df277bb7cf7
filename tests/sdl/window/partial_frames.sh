# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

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
