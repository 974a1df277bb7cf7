# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- Ending: closing the window at once with status 0, idle or busy; the
# program's own end with status 0.
for row in "at the menu|" "after a demonstration's start|1 5 Return"; do
  IFS='|' read -r name typed <<<"$row"
  read -ra typed <<<"$typed"
  if start --time 5; then
    type_keys "${typed[@]}"
    sleep 0.3
    "$close_window" "$window"
    ends_within 3 && [ "$status" -ne 0 ] && detail="exit status $status"
  fi
  stop
  report "closing the window $name ends with status 0"
done

rm -rf "$work/expected"
"$play" --time 5 --out "$work/expected" 1 1 1 >/dev/null 2>&1
if ! grep -q '"ended": true' "$work/expected/state.json"; then
  detail="kiseki-play does not end on 1 1 1"
elif start --time 5; then
  type_keys 1 1 1
  ends_within 5 && [ "$status" -ne 0 ] && detail="exit status $status"
fi
stop
report "the end confirmation's 1 ends the program with status 0"
