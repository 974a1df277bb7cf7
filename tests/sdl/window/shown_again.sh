# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.


# F9 at the end confirmation and in the middle of the sweep: the sweep again from
# its first dot, every picture as in the first showing, on the same figure with
# the same marks, and the run goes on as after the first showing.
# NAME | seconds after the sweep's Enter before F9
rm -rf "$work/after9" "$work/lesson1"
"$play" --time 5 --out "$work/lesson1" 1 >/dev/null 2>&1
"$play" --time 5 --out "$work/after9" 1 DOWN ENTER 5 ENTER 9 >/dev/null 2>&1
replays=(
  "F9 at the end confirmation shows the same sweep again|6"
  "F9 mid-sweep shows the sweep again from its start|1.5"
)
for row in "${replays[@]}"; do
  IFS='|' read -r name wait <<<"$row"
  detail=''
  if [ ! -s "$work/unheld.sweep" ]; then
    detail="no unheld run to compare with"
  elif start --time 5; then
    type_keys "${moment_keys[@]}"
    sleep "$wait"
    type_keys F9
    sleep 4
    until_quiet
    if [ -z "$detail" ]; then
      replayed=$(awk '$2 == "replay" { n++ } END { print n + 0 }' "$work/frames.log")
      awk 'shown && $2 == "frame" { print $4 } $2 == "replay" { shown = 1 }' "$work/frames.log" | uniq >"$work/again.sweep"
      if [ "$replayed" != 1 ]; then
        detail="F9 logged $replayed times"
      elif ! cmp -s "$work/again.sweep" "$work/unheld.sweep"; then
        detail="the second showing's $(wc -l <"$work/again.sweep") pictures differ from the first's $(wc -l <"$work/unheld.sweep")"
      elif ! cmp -s <(awk '$2 == "replay" { exit } { print }' "$work/frames.log" | sweep_pictures /dev/stdin) \
        <(head -n "$(awk '$2 == "replay" { exit } { print }' "$work/frames.log" | sweep_pictures /dev/stdin | wc -l)" "$work/unheld.sweep"); then
        detail="the first showing, up to F9, differs from the unheld sweep"
      elif shows "$work/expected/screen.png"; then
        type_keys 9
        shows "$work/after9/screen.png"
      fi
    fi
  fi
  stop
  report "$name"
done

# --paused: the sweep held at its first dot once its Enter is pressed; F7 runs
# it to the unheld run's pictures; F9 shows it again, held at its first dot too.
first_dot=$(head -1 "$work/unheld.sweep" 2>/dev/null)
latest_picture() { awk '$2 == "frame" { p = $4 } END { print p }' "$work/frames.log"; }
detail=''
if [ ! -s "$work/unheld.sweep" ]; then
  detail="no unheld run to compare with"
elif start --time 5 --paused; then
  type_keys "${moment_keys[@]}"
  if title_is "kiseki 軌跡 (一時停止中)"; then
    held_frames=$(frame_count)
    sleep 1
    if [ "$(latest_picture)" != "$first_dot" ]; then
      detail="held at another picture than the sweep's first dot"
    elif [ "$(frame_count)" != "$held_frames" ]; then
      detail="frames shown while held"
    else
      type_keys F7
      sleep 4
      until_quiet
    fi
  fi
  if [ -z "$detail" ]; then
    pictures_of "$work/frames.log" >"$work/held.pictures"
    cmp -s "$work/held.pictures" "$work/unheld.pictures" || detail="pictures differ from the unheld run's"
  fi
  if [ -z "$detail" ]; then
    type_keys F9
    if title_is "kiseki 軌跡 (一時停止中)"; then
      sleep 0.5
      if [ "$(latest_picture)" != "$first_dot" ]; then
        detail="F9 under --paused held at another picture than the sweep's first dot"
      else
        type_keys F7
        sleep 4
        until_quiet && shows "$work/expected/screen.png"
      fi
    fi
  fi
fi
stop
report "--paused holds the sweep at its first dot, and the sweep shown again by F9"

# F9 with no sweep to show again (at the menu, and back at it after one) says so
# in the title and leaves the run as it is.
detail=''
if start --time 5; then
  type_keys F9
  title_is "kiseki 軌跡 (もう一度見るデモンストレーションがありません)"
  if [ -z "$detail" ] && grep -q ' replay ' "$work/frames.log"; then
    detail="F9 at the menu started a replay"
  fi
  [ -z "$detail" ] && type_keys 1 && shows "$work/lesson1/screen.png"
fi
stop
report "F9 with no sweep to show again says so"
