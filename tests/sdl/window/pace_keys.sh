# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- The pace keys: F5 slower, F6 faster, from 1/4x to 4x, named in the title
# bar while not 1x.
if start --time 5; then
  for step in "F5|kiseki 軌跡 (速さ ½×)" "F5 F5|kiseki 軌跡 (速さ ¼×)" "F6 F6|kiseki 軌跡" \
    "F6 F6 F6|kiseki 軌跡 (速さ 4×)" "F5 F5|kiseki 軌跡"; do
    IFS='|' read -r presses title <<<"$step"
    read -ra presses <<<"$presses"
    type_keys "${presses[@]}"
    title_is "$title" || break
  done
fi
stop
report "the pace keys step through 1/4x to 4x in the title bar"
