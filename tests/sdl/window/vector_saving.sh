# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- Vector pictures: Ctrl+F12 writes the figure as an SVG and a PDF into
# --save-dir under one name (the title bar says where), the SVG the same bytes
# as kiseki-play --svg for the same run, the PDF one page; the key never
# reaches the program; a sweep held in its middle is saved at the step shown,
# in the window's contrast.
saves="$work/saves"
vector_pair() {  # vector_pair [EXPECTED-SVG]: Ctrl+F12's newest pair, the title naming it
  local count=$((${saved_pairs:-0} + 1)) stem
  for _ in $(seq 50); do
    [ "$(ls "$saves"/kiseki-*.svg 2>/dev/null | wc -l)" -ge "$count" ] && break
    sleep 0.1
  done
  appears svg || return 1
  saved_pairs=$count stem=${file%.svg}
  title_matches "^kiseki 軌跡 (\(一時停止中\) )?\(保存しました: ${stem}\.svg, \.pdf\)$" || return 1
  if ! [ -s "$stem.pdf" ]; then
    detail="no $stem.pdf beside $file"
  elif [ -n "${1:-}" ] && ! cmp -s "$file" "$1"; then
    detail="the saved SVG differs from kiseki-play's $1"
  elif [ "$(pdfinfo "$stem.pdf" 2>/dev/null | awk '$1 == "Pages:" { print $2 }')" != 1 ]; then
    detail="the saved PDF is not one page: $(pdfinfo "$stem.pdf" 2>&1 | head -3)"
  fi
  [ -z "$detail" ]
}

rm -rf "$saves" "$work/lesson" "$work/lesson.svg"
saved_pairs=0
"$play" --time 5 --out "$work/lesson" --svg "$work/lesson.svg" 1 >/dev/null 2>&1
if start --time 5 --save-dir "$saves"; then
  type_keys 1 ctrl+F12
  vector_pair "$work/lesson.svg" && shows "$work/lesson/screen.png"
fi
stop
report "Ctrl+F12 saves kiseki-play's SVG and a one-page PDF under one name, and does not reach the program"

# kiseki-play writes its SVG where a run waits for a key, never in the middle
# of a sweep: a held sweep's SVG is checked against the window's own steps
# (each F8 one ring more, not yet the whole sweep) and against kiseki-play's
# colours of --contrast high for the finished sweep.
colours_of() { grep -o '#[0-9A-F]\{6\}' "$1" | sort -u; }
rings_of() { sed -n 's/.*aria-label="点の跡 \([0-9]*\) 個 (\([0-9]*\)\/\([0-9]*\) .*/\1 \2 \3/p' "$1" | head -1; }
rm -rf "$saves" "$work/high" "$work/high.svg" "$work/normal" "$work/normal.svg"
"$play" --time 5 --contrast high --out "$work/high" --svg "$work/high.svg" 1 5 ENTER >/dev/null 2>&1
"$play" --time 5 --out "$work/normal" --svg "$work/normal.svg" 1 5 ENTER >/dev/null 2>&1
if start --time 5 --paused --contrast high --save-dir "$saves"; then
  type_keys 1 5 Return
  held=() saved_pairs=0
  for _ in 1 2; do
    type_keys F8 ctrl+F12
    vector_pair || break
    held+=("$file")
  done
  if [ -z "$detail" ]; then
    read -r first_rings first_step whole <<<"$(rings_of "${held[0]}")"
    read -r second_rings second_step _ <<<"$(rings_of "${held[1]}")"
    if [ -z "$first_rings" ] || [ -z "$second_rings" ]; then
      detail="the held SVGs name no sweep: ${held[*]}"
    elif [ "$second_rings" != $((first_rings + 1)) ] || [ "$second_step" != $((first_step + 1)) ]; then
      detail="F8 took the SVG's sweep from $first_rings rings (step $first_step) to $second_rings (step $second_step)"
    elif [ "$second_step" -ge "$whole" ]; then
      detail="the held sweep's SVG is the whole sweep ($second_step/$whole)"
    elif [ -n "$(comm -23 <(colours_of "${held[1]}") <(colours_of "$work/high.svg"))" ]; then
      detail="the held SVG has colours kiseki-play's --contrast high has not: $(comm -23 <(colours_of "${held[1]}") <(colours_of "$work/high.svg") | tr '\n' ' ')"
    elif [ -z "$(comm -23 <(colours_of "${held[1]}") <(colours_of "$work/normal.svg"))" ]; then
      detail="the held SVG is in the normal colours, not the window's high contrast"
    fi
  fi
fi
stop
report "Ctrl+F12 in the middle of a held sweep saves that step, in the window's contrast"

# After a sweep the figure is the sweep over the lesson's last figure (P moved
# off its start), which the program's variables no longer hold: the window
# keeps it from the demonstration's wait, as kiseki-play does.
rm -rf "$saves" "$work/swept" "$work/swept.svg"
saved_pairs=0
"$play" --time 5 --out "$work/swept" --svg "$work/swept.svg" 1 DOWN DOWN 5 ENTER >/dev/null 2>&1
if start --time 5 --save-dir "$saves"; then
  type_keys 1 Down Down 5 Return
  shows "$work/swept/screen.png" && type_keys ctrl+F12 && vector_pair "$work/swept.svg"
fi
stop
report "Ctrl+F12 after a sweep saves kiseki-play's SVG, the sweep over the lesson's last figure"
