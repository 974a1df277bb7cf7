# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- Vector pictures: Ctrl+F12 writes the figure as an SVG and a PDF into
# --save-dir under one name (the title bar says where), the SVG the same bytes
# as kiseki-play --svg for the same run, the PDF one page; the key never
# reaches the program. In the window's contrast, also of a sweep held in its
# middle, which kiseki-play reaches by the record F10 copies there.
saves="$work/saves"
vector_pair() {  # vector_pair EXPECTED-SVG: Ctrl+F12's pair appears and the title names it
  appears svg || return 1
  local stem=${file%.svg}
  title_matches "^kiseki 軌跡 (\(一時停止中\) )?\(保存しました: ${stem}\.svg, \.pdf\)$" || return 1
  if ! [ -s "$stem.pdf" ]; then
    detail="no $stem.pdf beside $file"
  elif ! cmp -s "$file" "$1"; then
    detail="the saved SVG differs from kiseki-play's $1"
  elif [ "$(pdfinfo "$stem.pdf" 2>/dev/null | awk '$1 == "Pages:" { print $2 }')" != 1 ]; then
    detail="the saved PDF is not one page: $(pdfinfo "$stem.pdf" 2>&1 | head -3)"
  fi
  [ -z "$detail" ]
}

rm -rf "$saves" "$work/lesson" "$work/lesson.svg"
"$play" --time 5 --out "$work/lesson" --svg "$work/lesson.svg" 1 >/dev/null 2>&1
if start --time 5 --save-dir "$saves"; then
  type_keys 1 ctrl+F12
  vector_pair "$work/lesson.svg" && shows "$work/lesson/screen.png"
fi
stop
report "Ctrl+F12 saves kiseki-play's SVG and a one-page PDF under one name, and does not reach the program"

rm -rf "$saves" "$work/held" "$work/held.svg"
copied=''
if start --time 5 --paused --contrast high --save-dir "$saves"; then
  type_keys 1 5 Return
  title_is "kiseki 軌跡 (一時停止中)" && type_keys F8 F8 F8 F10 &&
    title_is "kiseki 軌跡 (一時停止中) (記録をクリップボードにコピーしました)" &&
    copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  if [ -z "$detail" ]; then
    if ! "$play" --contrast high --out "$work/held" --svg "$work/held.svg" --replay "$copied" >/dev/null 2>&1; then
      detail="kiseki-play refuses the record '$copied'"
    else
      type_keys ctrl+F12
      vector_pair "$work/held.svg"
    fi
  fi
fi
stop
report "Ctrl+F12 in the middle of a held sweep saves it in the window's contrast, as kiseki-play's record of it"
