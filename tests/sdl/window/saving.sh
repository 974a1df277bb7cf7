# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- Saving: F12 writes the picture shown as a PNG into --save-dir, Shift+F12
# starts and stops a GIF of what the window shows; the title bar says where each
# file went and while it records; neither key reaches the program.
saves="$work/saves"
rm -rf "$saves" "$work/lesson" "$work/turned"
"$play" --time 5 --out "$work/lesson" 1 >/dev/null 2>&1
"$play" --time 5 --out "$work/turned" 1 DOWN DOWN >/dev/null 2>&1
if start --time 5 --save-dir "$saves"; then
  type_keys 1 F12
  if appears png && title_is "kiseki 軌跡 (保存しました: $file)"; then
    differ=$(compare -metric AE "$file" "$work/lesson/screen.png" null: 2>&1)
    [ "$differ" = 0 ] || detail="the saved PNG differs from kiseki-play's picture in $differ pixels"
  fi
  if [ -z "$detail" ]; then
    type_keys shift+F12
    title_is "kiseki 軌跡 (録画中)" && type_keys Down Down && sleep 0.5 && type_keys shift+F12
  fi
  if [ -z "$detail" ] && appears gif && title_is "kiseki 軌跡 (保存しました: $file)"; then
    convert "$file" -coalesce "$work/gif-%03d.png"
    frames=$(ls "$work"/gif-*.png | wc -l)
    last=$(ls "$work"/gif-*.png | tail -1)
    differ=$(compare -metric AE "$last" "$work/turned/screen.png" null: 2>&1)
    if [ "$frames" -lt 3 ]; then
      detail="the GIF has $frames frames, not the picture and two turns"
    elif [ "$differ" != 0 ]; then
      detail="the GIF's last frame differs from kiseki-play's in $differ pixels"
    fi
  fi
  [ -z "$detail" ] && shows "$work/turned/screen.png"
fi
stop
report "F12 saves the picture, Shift+F12 records a GIF, and neither reaches the program"

# A recording of a sweep held for 2 s keeps the sweep's pace: no image of it
# stays for the held time (delays in hundredths; the last image stays until the stop).
rm -rf "$saves"
if start --time 5 --save-dir "$saves"; then
  type_keys 1 5 shift+F12
  title_is "kiseki 軌跡 (録画中)" && type_keys Return && sleep 1.5 && type_keys F7
  title_is "kiseki 軌跡 (一時停止中) (録画中)"
  if [ -z "$detail" ]; then
    sleep 2
    type_keys F7
    sleep 4
    type_keys shift+F12
    if appears gif && title_is "kiseki 軌跡 (保存しました: $file)"; then
      identify -format '%T\n' "$file" | head -n -1 >"$work/delays"
      longest=$(sort -n "$work/delays" | tail -1)
      if [ "$(wc -l <"$work/delays")" -lt 180 ]; then
        detail="the GIF holds $(wc -l <"$work/delays") images, not the whole sweep"
      elif [ "$longest" -ge 50 ]; then
        detail="an image of the GIF stays ${longest} hundredths: the held time was recorded"
      fi
    fi
  fi
fi
stop
report "a recording leaves out the time the sweep was held"
