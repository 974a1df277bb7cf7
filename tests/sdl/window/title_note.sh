# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- The title's note on a saved file lasts a few seconds; then the title is
# as it was, also while the program waits for a key with nothing to draw.
saves="$work/saves"
rm -rf "$saves"
if start --time 5 --save-dir "$saves"; then
  type_keys F12
  if appears png && title_is "kiseki 軌跡 (保存しました: $file)"; then
    sleep 6
    title_is "kiseki 軌跡"
  fi
fi
stop
report "the title's note on a saved file goes after a few seconds"
