# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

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
