# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- F1: the window's keys and gestures over the picture, drawn by the window:
# the program's picture stays as it was under them (F12 meanwhile saves it, and
# once they go the window shows kiseki-play's picture again); the program is
# held, and a key typed meanwhile waits for them to go. F1 or Escape takes them
# away; the title names F1 until the first key.
screenshot() {  # screenshot FILE: the window's pixels
  import -window "$window" "$1" 2>/dev/null
}
keys_over() {  # keys_over PNG: within 5 s the window shows something else than PNG, in many pixels
  local differ=''
  for _ in $(seq 20); do
    if screenshot "$work/help.png"; then
      differ=$(compare -metric AE "$work/help.png" "$1" null: 2>&1)
      [[ $differ =~ ^[0-9]+$ ]] && ((differ > 10000)) && return 0
    fi
    sleep 0.25
  done
  detail="no keys over the picture: ${differ:-no screenshot} pixels differ from it"
  return 1
}
saves="$work/saves"
rm -rf "$saves" "$work/menu" "$work/lesson"
"$play" --time 5 --out "$work/menu" >/dev/null 2>&1
"$play" --time 5 --out "$work/lesson" 1 >/dev/null 2>&1
if start --time 5 --scale 1 --save-dir "$saves" &&
  title_matches '^kiseki 軌跡 \(F1: (keys and gestures|操作方法)\)$' && shows "$work/menu/screen.png"; then
  type_keys F1
  if keys_over "$work/menu/screen.png" && title_is "kiseki 軌跡 (一時停止中)"; then
    cp "$work/help.png" "$work/help-first.png"
    type_keys 1 F12
    if appears png; then
      differ=$(compare -metric AE "$file" "$work/menu/screen.png" null: 2>&1)
      [ "$differ" = 0 ] || detail="F12 over the keys saved a picture $differ pixels off the program's"
    fi
    sleep 0.5
    if [ -z "$detail" ] && screenshot "$work/help.png"; then
      differ=$(compare -metric AE "$work/help.png" "$work/help-first.png" null: 2>&1)
      [ "$differ" = 0 ] || detail="the key typed over the keys changed $differ pixels: it reached the program"
    fi
    [ -z "$detail" ] && type_keys Escape && shows "$work/lesson/screen.png"
  fi
  if [ -z "$detail" ]; then
    type_keys F1
    keys_over "$work/lesson/screen.png" && type_keys F1 && shows "$work/lesson/screen.png"
  fi
fi
stop
report "F1 shows the keys over the picture, the program's picture unchanged under them; a key typed meanwhile waits"

# A demonstration stands while the keys show and goes on to its end once they go.
rm -rf "$work/swept"
"$play" --time 5 --out "$work/swept" 1 5 ENTER >/dev/null 2>&1
if start --time 5; then
  type_keys 1 5 Return
  sleep 0.5
  type_keys F1
  if keys_over "$work/swept/screen.png"; then
    held_frames=$(frame_count)
    sleep 1.5
    [ "$(frame_count)" = "$held_frames" ] || detail="$(($(frame_count) - held_frames)) frames came while the keys showed"
    [ -z "$detail" ] && type_keys F1 && until_quiet && shows "$work/swept/screen.png"
  fi
fi
stop
report "the program is held while the keys show"

# --- Escape leaves fullscreen (here the window covering the display, with no
# window manager), and does nothing more.
if start --time 5 --scale 1 && window_size_is 640x400; then
  type_keys F11
  if window_size_is 1920x1080; then
    type_keys Escape
    window_size_is 640x400 && type_keys Escape && sleep 0.5 && window_size_is 640x400 &&
      type_keys 1 && shows "$work/lesson/screen.png"
  fi
fi
stop
report "Escape leaves fullscreen"

# --- What is saved is what is shown: with --contrast high the window, F12's
# PNG and Shift+F12's GIF have the same lighter colours.
rm -rf "$saves" "$work/high" "$work/high-turned"
"$play" --contrast high --time 5 --out "$work/high" 1 >/dev/null 2>&1
"$play" --contrast high --time 5 --out "$work/high-turned" 1 DOWN DOWN >/dev/null 2>&1
if start --contrast high --time 5 --save-dir "$saves"; then
  type_keys 1
  if shows "$work/high/screen.png"; then
    type_keys F12
    if appears png; then
      differ=$(compare -metric AE "$file" "$work/high/screen.png" null: 2>&1)
      [ "$differ" = 0 ] || detail="F12's PNG differs from the window's pixels in $differ"
    fi
    if [ -z "$detail" ]; then
      rm -f "$saves"/*.png
      type_keys shift+F12
      title_is "kiseki 軌跡 (録画中)" && type_keys Down Down && shows "$work/high-turned/screen.png" &&
        type_keys shift+F12 && appears gif && gif_ends_with "$file" "$work/high-turned/screen.png"
    fi
  fi
fi
stop
report "F12 and Shift+F12 with --contrast high save the window's pixels"
