# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- A recording is never lost while the window is open: on a full disk
# Shift+F12 says why it cannot be saved and keeps it, and once there is room the
# next Shift+F12 saves it into the same folder. Closing the window with a
# recording that cannot be saved shows a message box and ends with status 1.
# The full disk is a small tmpfs, which only root may mount.
rm -rf "$work/lesson"
"$play" --time 5 --out "$work/lesson" 1 >/dev/null 2>&1
full="$work/full" mounted=''
mkdir -p "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  mounted=$full
  saves="$full/saves"
  mkdir -p "$saves"
  fill() { head -c 1M /dev/zero >"$full/filler" 2>/dev/null; }
  fill
  no_room="^kiseki 軌跡 \(保存できません: cannot write $saves/kiseki-[0-9-]*\.gif: No space left on device; Shift\+F12 でもう一度保存\)$"
  if start --time 5 --save-dir "$saves"; then
    type_keys shift+F12 1
    if title_is "kiseki 軌跡 (録画中)" && shows "$work/lesson/screen.png"; then
      type_keys shift+F12
      if title_matches "$no_room"; then
        if [ -n "$(ls "$saves")" ]; then
          detail="a file shows in the folder: $(ls "$saves")"
        else
          rm -f "$full/filler"
          type_keys shift+F12
          appears gif && title_is "kiseki 軌跡 (保存しました: $file)" && gif_ends_with "$file" "$work/lesson/screen.png"
        fi
      fi
    fi
  fi
  stop
  report "on a full disk a recording is kept, and saved by Shift+F12 once there is room"

  rm -rf "${saves:?}"/* "$saves"/.[!.]*
  fill
  if start --time 5 --save-dir "$saves"; then
    type_keys shift+F12 1
    if title_is "kiseki 軌跡 (録画中)"; then
      "$close_window" "$window"
      if message_box_ends_it; then
        if [ "$status" -ne 1 ]; then
          detail="exit status $status"
        elif ! grep -q 'No space left on device' "$work/kiseki.out"; then
          detail="stderr does not say why"
        elif [ -n "$(ls -A "$saves")" ]; then
          detail="files left in the folder: $(ls -A "$saves")"  # the hidden part too
        fi
      fi
    fi
  fi
  stop
  report "closing the window with a recording a full disk refuses: a message box, then status 1"
  umount -l "$full"
  mounted=''
else
  echo "skip a recording on a full disk: cannot mount a small tmpfs here (needs root)"
fi
