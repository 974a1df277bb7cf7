# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- Holding: Pause or F7 holds the program between two statements and lets it
# go on, F8 steps it while held, the title bar says so; while held the picture stands (no frame, the same
# screenshot 2 s apart) and the keys typed wait in the buffer. The run then ends
# with kiseki-play's picture for the same keys. NAME | kiseki's arguments | keys
# typed before the hold | keys typed while held | kiseki-play's keys | seconds
# before the hold | the hold key | F8 steps while held, each one more frame (one
# dot of the sweep) that differs from the one before.
holds=(
  "held at the menu, the lesson's keys typed while held|--time 5||1 5 Return|1 5 ENTER|0.3|Pause|0"
  "held mid-sweep for 2 s|--time 5|1 5 Return||1 5 ENTER|1.5|F7|0"
  "held mid-sweep, three steps of one dot each|--time 5|1 5 Return||1 5 ENTER|1.5|F7|3"
)
for row in "${holds[@]}"; do
  IFS='|' read -r name args before meanwhile keys wait hold_key steps <<<"$row"
  read -ra args <<<"$args"
  read -ra before <<<"$before"
  read -ra meanwhile <<<"$meanwhile"
  read -ra keys <<<"$keys"
  rm -rf "$work/expected"
  detail=''
  if ! "$play" --time "${args[-1]}" --out "$work/expected" "${keys[@]}" >/dev/null 2>&1; then
    detail="kiseki-play failed"
  elif start "${args[@]}"; then
    type_keys "${before[@]}"
    sleep "$wait"
    type_keys "$hold_key"
    if title_is "kiseki 軌跡 (一時停止中)"; then
      type_keys "${meanwhile[@]}"
      sleep 0.3
      held_frames=$(frame_count)
      import -window "$window" "$work/held1.png"
      sleep 2
      import -window "$window" "$work/held2.png"
      if [ "$(frame_count)" != "$held_frames" ]; then
        detail="frames shown while held"
      elif [ "$(compare -metric AE "$work/held1.png" "$work/held2.png" null: 2>&1)" != 0 ]; then
        detail="the picture changed while held"
      fi
      for ((step = 1; step <= steps; step++)); do
        [ -n "$detail" ] && break
        cp "$work/held2.png" "$work/held1.png"
        type_keys F8
        sleep 0.5
        import -window "$window" "$work/held2.png"
        if [ "$(frame_count)" != $((held_frames + step)) ]; then
          detail="step $step: $(($(frame_count) - held_frames)) frames since the hold, not $step"
        elif [ "$(compare -metric AE "$work/held1.png" "$work/held2.png" null: 2>&1)" = 0 ]; then
          detail="step $step: the picture did not change"
        fi
      done
      if [ -z "$detail" ]; then
        type_keys "$hold_key"
        title_is "kiseki 軌跡" && shows "$work/expected/screen.png"
      fi
    fi
  fi
  stop
  report "$name"
done
