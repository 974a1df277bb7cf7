# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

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

for row in "${pictures[@]}"; do
  if run_row "$row"; then
    # shellcheck disable=SC2086  # width and height
    [ -n "$extra" ] && timeout 5 xdotool windowsize --sync "$window" $extra
    shows "$work/expected/screen.png"
  fi
  stop
  report "$name"
done
