# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- A recording is never lost while the window is open: on a full disk
# the title says at once that it is kept in memory, Shift+F12 says why it
# cannot be saved and keeps it, and once there is room the next Shift+F12
# saves it into the same folder. Closing the window with a recording that
# cannot be saved shows a message box and ends with status 1. The full disk is
# a small tmpfs, which only root may mount; elsewhere the title's note is
# tried on a folder whose files may not grow (ulimit -f, with SIGXFSZ
# ignored so that the refused write says EFBIG).

# The title's note on a folder that takes no more of the recording, in the
# reader's language (English or Japanese by the locale the test runs in).
kept_in_memory='(no room in the folder: the recording is kept in memory; make room, then Shift\+F12 saves it|フォルダに空きがないので録画はメモリにあります; 空きを作ってから Shift\+F12 で保存)'
recording_kept="^kiseki 軌跡 \(録画中; $kept_in_memory\)$"

said_within_a_second() {  # the title matches $recording_kept within 1 s
  local title=''
  for _ in $(seq 10); do
    title=$(xdotool getwindowname "$window")
    [[ $title =~ $recording_kept ]] && return 0
    sleep 0.1
  done
  detail="1 s on, the title is '$title'"
  return 1
}

# A recording that runs when the folder stops taking it: the sweep's frames
# are refused, and the title says so within a second.
refused_during_a_sweep() {  # refused_during_a_sweep FILL: FILL takes the folder's last room
  type_keys 1 && shift_f12_records && "$1" && type_keys 5 Return && said_within_a_second
}
shift_f12_records() { type_keys shift+F12 && title_is "kiseki 軌跡 (録画中)"; }
rm -rf "$work/lesson"
"$play" --time 5 --out "$work/lesson" 1 >/dev/null 2>&1
full="$work/full" mounted=''
mkdir -p "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  mounted=$full
  saves="$full/saves"
  mkdir -p "$saves"
  fill() { head -c 1M /dev/zero >"$full/filler" 2>/dev/null || true; }
  if start --time 5 --save-dir "$saves"; then
    refused_during_a_sweep fill
  fi
  stop
  report "a full disk during a recording: the title says at once that it is kept in memory"

  rm -rf "${saves:?}"/* "$saves"/.[!.]* "$full/filler"
  fill
  no_room="^kiseki 軌跡 \(保存できません: cannot write $saves/kiseki-[0-9-]*\.gif: No space left on device; Shift\+F12 でもう一度保存\)$"
  if start --time 5 --save-dir "$saves"; then
    type_keys shift+F12 1
    if title_matches "$recording_kept" && shows "$work/lesson/screen.png"; then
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
    if title_matches "$recording_kept"; then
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
  # kiseki under a file-size limit of 2 KiB: the GIF's start fits, its first
  # picture does not, and it is written once the sweep's frames come after
  # it. (The frame log stops growing too; the test only needs its start.)
  limited=$work/limited-kiseki
  printf '#!/usr/bin/env bash\ntrap "" XFSZ\nulimit -f 2\nexec "%s" "$@"\n' "$kiseki" >"$limited"
  chmod +x "$limited"
  saves="$work/limited-saves"
  unlimited=$kiseki kiseki=$limited
  if start --time 5 --save-dir "$saves"; then
    refused_during_a_sweep true
  fi
  stop
  kiseki=$unlimited
  report "a file that may not grow during a recording: the title says at once that it is kept in memory"
fi
