# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- F11 on a display with no window manager (as this one): no one to ask for
# fullscreen, so the window covers the display itself, the picture whole at the
# larger scale; F11 again puts it back as it was.
rm -rf "$work/expected" "$work/turned"
"$play" --time 5 --out "$work/expected" 1 >/dev/null 2>&1
"$play" --time 5 --out "$work/turned" 1 DOWN >/dev/null 2>&1
if start --time 5; then
  type_keys 1
  if window_size_is 1280x800 && shows "$work/expected/screen.png"; then
    type_keys F11
    if window_size_is 1920x1080 && shows "$work/expected/screen.png"; then
      type_keys F11
      window_size_is 1280x800 && type_keys Down && shows "$work/turned/screen.png"
    fi
  fi
fi
stop
report "F11 with no window manager: the window covers the display, and F11 again puts it back"

if start --time 5 --fullscreen; then
  type_keys 1
  if window_size_is 1920x1080 && shows "$work/expected/screen.png"; then
    type_keys F11
    window_size_is 1280x800 && shows "$work/expected/screen.png"
  fi
fi
stop
report "--fullscreen with no window manager: the window covers the display, F11 puts it at 2x"
