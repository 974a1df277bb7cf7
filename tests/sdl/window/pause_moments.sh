# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- Pause moments: held for a second at the menu, after a lesson's pass, at the
# demonstration's first wait, mid-sweep (with and without steps) and at the last
# dot reached by steps, each run shows the same pictures in the same order as a
# run never held (the frame log's fingerprints) and ends with kiseki-play's
# picture; the sweep's running time without the held stretches is the unheld
# sweep's within 1 %. Then F9: the sweep again, frame for frame the first
# showing's, mid-sweep and at the end confirmation, held at its first dot under
# --paused.
# The sweep's time from its first frame (after the last Enter) to the last frame,
# less every held stretch of it (a hold up to the next step, release or F9).
sweep_running_s() {
  awk '$2 == "key" && $3 == 13 { enter = $1; first = 0; held = 0; since = 0 }
       $2 == "frame" { if (!first && enter) first = $1; last = $1 }
       $2 == "held" && first { since = $1 }
       ($2 == "release" || $2 == "step" || $2 == "replay") && since { held += $1 - since; since = 0 }
       END { printf "%.4f", last - first - held }' "$1"
}
within_percent() {  # within_percent A B P: |A - B| <= P % of B
  awk -v a="$1" -v b="$2" -v p="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= b * p / 100) }'
}
moment_keys=(1 Down Return 5 Return)
rm -rf "$work/expected"
"$play" --time 5 --out "$work/expected" 1 DOWN ENTER 5 ENTER >/dev/null 2>&1
if start --time 5; then
  type_keys "${moment_keys[@]}"
  sleep 4
  until_quiet && cp "$work/frames.log" "$work/unheld.log"
fi
stop
pictures_of "$work/unheld.log" >"$work/unheld.pictures" 2>/dev/null
unheld_s=$(sweep_running_s "$work/unheld.log" 2>/dev/null)
sweep_pictures "$work/unheld.log" >"$work/unheld.sweep" 2>/dev/null
if [ ! -s "$work/unheld.sweep" ] || [ "$(wc -l <"$work/unheld.sweep")" -lt 100 ]; then
  detail="the unheld run showed no whole sweep"
fi
report "a sweep never held, for the pause moments ($(wc -l <"$work/unheld.sweep" 2>/dev/null) pictures, ${unheld_s:-?} s)"

# NAME | keys before the hold | seconds before the hold | F8 steps while held ("last": up
# to the sweep's last dot) | keys after the hold
moments=(
  "held at the menu||0.3|0|1 Down Return 5 Return"
  "held after a lesson's pass|1 Down|0.3|0|Return 5 Return"
  "held at the demonstration's first wait|1 Down Return 5|0.3|0|Return"
  "held mid-sweep|1 Down Return 5 Return|1.5|0|"
  "held mid-sweep, three steps of one dot each|1 Down Return 5 Return|1.5|3|"
  "held near the end, the last dot reached by steps|1 Down Return 5 Return|3.6|last|"
)
last_dot=$(tail -2 "$work/unheld.sweep" 2>/dev/null | head -1)
for row in "${moments[@]}"; do
  IFS='|' read -r name before wait steps after <<<"$row"
  read -ra before <<<"$before"
  read -ra after <<<"$after"
  detail=''
  if [ ! -s "$work/unheld.sweep" ]; then
    detail="no unheld run to compare with"
  elif start --time 5; then
    type_keys "${before[@]}"
    sleep "$wait"
    type_keys F7
    title_is "kiseki 軌跡 (一時停止中)" && sleep 1
    taken=0
    if [ "$steps" = last ]; then
      # On by steps until the last dot shows (a sweep held before its tenth-last dot).
      while [ -z "$detail" ] && [ "$(awk '$2 == "frame" { p = $4 } END { print p }' "$work/frames.log")" != "$last_dot" ]; do
        taken=$((taken + 1))
        [ "$taken" -gt 40 ] && detail="the last dot not reached in 40 steps" && break
        type_keys F8
        sleep 0.3
      done
    else
      for ((step = 1; step <= steps; step++)); do type_keys F8; sleep 0.3; done
    fi
    [ -z "$detail" ] && [ "$steps" = last ] && [ "$taken" -lt 2 ] &&
      detail="held too late: $taken step(s) to the last dot"
    if [ -z "$detail" ]; then
      type_keys F7
      type_keys "${after[@]}"
      until_quiet
    fi
    if [ -z "$detail" ]; then
      pictures_of "$work/frames.log" >"$work/held.pictures"
      held_s=$(sweep_running_s "$work/frames.log")
      if ! cmp -s "$work/held.pictures" "$work/unheld.pictures"; then
        detail="pictures differ from the unheld run's: $(diff "$work/unheld.pictures" "$work/held.pictures" | grep -c '^[<>]') lines of the fingerprints' diff"
      elif [ "$steps" = last ]; then
        # The end confirmation follows the last dot within one pause of the sweep.
        gap=$(awk '$2 == "release" { r = $1 } $2 == "frame" { f = $1 } END { printf "%.3f", f - r }' "$work/frames.log")
        awk -v g="$gap" 'BEGIN { exit !(g >= 0 && g < 0.2) }' ||
          detail="the end confirmation came ${gap} s after the release, not within one pause"
      elif ! within_percent "$held_s" "$unheld_s" 1; then
        detail="the sweep ran ${held_s} s without its held time, the unheld one ${unheld_s} s (more than 1 % apart)"
      fi
    fi
    [ -z "$detail" ] && shows "$work/expected/screen.png"
  fi
  stop
  report "$name"
done
