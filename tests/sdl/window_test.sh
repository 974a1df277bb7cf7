#!/usr/bin/env bash
# The real kiseki window on an Xvfb display of its own. Keys are typed through
# XTest; the window's picture, scaled down, must equal pixel for pixel what
# kiseki-play renders for the same keys, and every picture pixel must be a whole
# square block of window pixels, also after whole demonstrations of frames that
# send only what changed, resized in the middle. Then holding the program (at
# every moment of a run, stepping, --paused), F9's sweep shown again, the pace
# keys in the title bar, saving pictures and recordings, the vector pictures
# (Ctrl+F12), the run's record (F10, --replay), closing the window, the program's own end, key storms, the
# title's note fading, a hang-up, recordings on a full disk, F11 with no window
# manager, a fatal fault and the command line; taps that fit fingers, and F1's
# keys over the picture with the saved files in the palette shown.
#
# This file starts the display and runs the topics in window/, one file each,
# in the order below, on the helpers of window/driving.sh; each topic makes the
# kiseki-play pictures it compares with, but the sweep shown again (shown_again)
# is compared with the sweep that pause_moments recorded unheld.
#
# usage: window_test.sh KISEKI KISEKI-PLAY CLOSE-WINDOW FAULT-FIXTURE KEY-STORM HOLD-LATER-CONNECTIONS
set -uo pipefail
kiseki=$1 play=$2 close_window=$3 fault_fixture=$4 key_storm=$5 hold_later_connections=$6
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
xvfb_pid='' kiseki_pid='' window='' status='' preload='' asan_extra='' mounted=''

cleanup() {
  [ -n "$kiseki_pid" ] && kill "$kiseki_pid" 2>/dev/null
  [ -n "$mounted" ] && umount -l "$mounted" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$here/../report.sh"
# What the window said on stderr goes with a failed check.
report_output=$work/kiseki.out report_output_label=kiseki
source "$here/window/driving.sh"

# --- A display of our own, on a free number.
source "$here/../../scripts/xvfb.sh"
if ! start_xvfb 1920x1080 "$work"; then
  echo "FAIL Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=$xvfb_display

for topic in pictures partial_frames pointer finger_taps opening_scale holding pause_moments shown_again pace_keys \
  saving vector_saving keys_help record ending key_storms title_note hang_up display_loss full_disk no_window_manager \
  fatal_fault command_line; do
  source "$here/window/$topic.sh"
done

report_totals
