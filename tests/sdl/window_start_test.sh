#!/usr/bin/env bash
# Where kiseki's window opens. With no display to open it on, kiseki says so and
# ends with status 1 at once, instead of running hidden on an off-screen driver;
# a driver named in SDL_VIDEODRIVER is used as asked. On an X display the
# window's class is the one the desktop entry names, so that a desktop ties the
# window to its launcher.
#
# usage: window_start_test.sh KISEKI DESKTOP-ENTRY
set -uo pipefail
kiseki=$1 desktop_entry=$2
work=$(mktemp -d)
pid='' xvfb_pid=''
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" LC_ALL=C.UTF-8)

# At most half a minute for what must end at once: a run that hangs fails, it does
# not hang the test.
"${no_display[@]}" timeout 30 "$kiseki" >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || detail="exit status $status, not 1"
grep -q '^kiseki: cannot open the window: no X or Wayland display' "$work/out" ||
  detail="${detail:+$detail; }no message that there is no display: $(tr '\n' ' ' <"$work/out")"
report "with no display kiseki says so and ends with status 1"

# Asked for by name, the off-screen driver is taken: the program starts and
# waits at its menu until it is ended.
"${no_display[@]}" SDL_VIDEODRIVER=offscreen KISEKI_FRAME_LOG="$work/frames.log" "$kiseki" >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 200); do
  grep -q ' frame ' "$work/frames.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
grep -q ' frame ' "$work/frames.log" 2>/dev/null ||
  detail="no frame shown on the driver asked for: $(tr '\n' ' ' <"$work/out")"
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=''
report "SDL_VIDEODRIVER=offscreen runs the program on the driver asked for"

# The window's WM_CLASS on a display of its own.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_xvfb 1280x1024 "$work"
export DISPLAY=$xvfb_display
LANG=C.UTF-8 KISEKI_FRAME_LOG="$work/x11-frames.log" "$kiseki" >"$work/out" 2>&1 &
pid=$!
window=''
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.05
done
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
if [ -z "$window" ]; then
  detail="no window: $(tr '\n' ' ' <"$work/out")"
elif [ -z "$wanted" ]; then
  detail="the desktop entry names no StartupWMClass"
else
  # WM_CLASS(STRING) = "instance", "class": a desktop matches either.
  classes=$(xprop -id "$window" WM_CLASS)
  grep -qF "\"$wanted\"" <<<"$classes" || detail="the window's $classes, the desktop entry's StartupWMClass=$wanted"
fi
report "the window's WM_CLASS is the desktop entry's StartupWMClass"

# Its name as window managers and tools read it, under a UTF-8 locale too:
# WM_NAME must stay a type that Xlib's clients can decode.
if [ -n "$window" ]; then
  found=$(LANG=C.UTF-8 xdotool search --onlyvisible --name '^kiseki' 2>/dev/null | head -1)
  if [ "$found" != "$window" ]; then
    detail="xdotool finds no window named 'kiseki…': $(xprop -id "$window" WM_NAME)"
  elif [ "$(xdotool getwindowname "$window")" != "kiseki 軌跡" ]; then
    detail="the window is named '$(xdotool getwindowname "$window")'"
  fi
else
  detail="no window"
fi
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=''
report "the window's name is found by its title"

report_totals
