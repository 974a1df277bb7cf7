# shellcheck shell=bash
# Sourced by window_test.sh: driving the window and reading what it shows, for
# every topic in this folder.

start() {  # start ARGS...: kiseki in its window, focused, its first frame shown
  rm -f "$work/frames.log" "$work/kiseki.out"
  local asan_options=${ASAN_OPTIONS:-}
  # A library preloaded ahead of the sanitizers' runtime is what we ask for.
  [ -n "$preload" ] && asan_options="${asan_options:+$asan_options:}verify_asan_link_order=0"
  [ -n "$asan_extra" ] && asan_options="${asan_options:+$asan_options:}$asan_extra"
  LD_PRELOAD="$preload" ASAN_OPTIONS="$asan_options" KISEKI_FRAME_LOG="$work/frames.log" \
    "$kiseki" "$@" >"$work/kiseki.out" 2>&1 &
  kiseki_pid=$! window=''
  for _ in $(seq 200); do
    if grep -q ' frame ' "$work/frames.log" 2>/dev/null; then
      window=$(xdotool search --onlyvisible --pid "$kiseki_pid" 2>/dev/null | head -1)
      [ -n "$window" ] && break
    fi
    sleep 0.05
  done
  if [ -z "$window" ]; then
    detail="no window showed a frame"
    return 1
  fi
  timeout 5 xdotool windowfocus --sync "$window"
}

running() {  # neither gone nor a zombie
  local stat
  stat=$(cat "/proc/$kiseki_pid/stat" 2>/dev/null) && ! grep -q '^[0-9]* ([^)]*) Z' <<<"$stat"
}

stop() {  # a window that does not end on SIGTERM (a message box open, say) is killed
  [ -z "$kiseki_pid" ] && return
  kill "$kiseki_pid" 2>/dev/null
  for _ in $(seq 40); do running || break; sleep 0.05; done
  running && kill -9 "$kiseki_pid" 2>/dev/null
  wait "$kiseki_pid" 2>/dev/null
  kiseki_pid=''
}

ends_within() {  # ends_within SECONDS: kiseki ends by itself; its exit status in $status
  for _ in $(seq $(($1 * 20))); do
    if ! running; then
      wait "$kiseki_pid"
      status=$? kiseki_pid=''
      return 0
    fi
    sleep 0.05
  done
  detail="still running after $1 s"
  return 1
}

# Keys one by one, each after the program has had time to take the one before,
# as kiseki-play types each key when the program polls an empty keyboard.
type_keys() { [ $# -eq 0 ] || xdotool key --delay 150 "$@"; }

shows() {  # shows PNG: within 10 s the window shows PNG at a whole scale, centred on black
  local expected=$1 differ='' w h scale x y
  for _ in $(seq 40); do
    if import -window "$window" "$work/shot.png" 2>/dev/null; then
      read -r w h <<<"$(identify -format '%w %h' "$work/shot.png")"
      scale=$((w / 640 < h / 400 ? w / 640 : h / 400))
      ((scale < 1)) && scale=1
      x=$(((w - 640 * scale) / 2)) y=$(((h - 400 * scale) / 2))
      convert "$work/shot.png" -crop "$((640 * scale))x$((400 * scale))+$x+$y" +repage -sample '640x400!' "$work/small.png"
      differ=$(compare -metric AE "$work/small.png" "$expected" null: 2>&1)
      if [ "$differ" = 0 ]; then
        convert "$work/small.png" -sample "$((640 * scale))x$((400 * scale))!" -background black \
          -extent "${w}x${h}-$x-$y" "$work/whole.png"
        differ=$(compare -metric AE "$work/shot.png" "$work/whole.png" null: 2>&1)
        [ "$differ" = 0 ] && return 0
        detail="not a crisp ${scale}x picture centred on black in ${w}x${h}: $differ pixels differ"
        return 1
      fi
    fi
    sleep 0.25
  done
  detail="${differ:-no screenshot}: pixels differ from kiseki-play"
  return 1
}

title_is() {  # title_is TEXT: the title bar reads TEXT within 2 s
  local title=''
  for _ in $(seq 20); do
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  detail="title '$title', not '$1'"
  return 1
}

# run_row 'NAME|ARGS|TYPED|KEYS|EXTRA': kiseki-play's picture for KEYS into
# $work/expected, then kiseki started with ARGS (the last is the clock) and TYPED
# typed into it; $name and $extra are the row's first and last fields.
run_row() {
  local args typed keys
  IFS='|' read -r name args typed keys extra <<<"$1"
  read -ra args <<<"$args"
  read -ra typed <<<"$typed"
  read -ra keys <<<"$keys"
  rm -rf "$work/expected"
  if ! "$play" --time "${args[-1]}" --out "$work/expected" "${keys[@]}" >/dev/null 2>&1; then
    detail="kiseki-play failed"
    return 1
  fi
  start "${args[@]}" && type_keys "${typed[@]}"
}

# The frames shown so far.
frame_count() { awk '$2 == "frame" { n++ } END { print n + 0 }' "$work/frames.log"; }

# pictures_of LOG: the fingerprints of the pictures LOG's frames show, one a change.
pictures_of() { awk '$2 == "frame" { print $4 }' "$1" | uniq; }
until_quiet() {  # until no frame comes for 1 s (20 s at most)
  local last=-1
  for _ in $(seq 20); do
    [ "$(frame_count)" = "$last" ] && return 0
    last=$(frame_count)
    sleep 1
  done
  detail="frames still coming after 20 s"
  return 1
}

# The sweep's pictures: from the first after the last Enter to the end confirmation's.
sweep_pictures() {
  awk '$2 == "key" && $3 == 13 { n = NR } { line[NR] = $0 } END {
         for (k = n + 1; k <= NR; k++) { split(line[k], f, " "); if (f[2] == "frame") print f[4] } }' "$1" | uniq
}

# Saved files: $saves is the folder the topic gave with --save-dir.
newest() { ls -t "$saves"/kiseki-*."$1" 2>/dev/null | head -1; }
appears() {  # appears EXT: a saved file of that kind within 5 s, its path in $file
  file=''
  for _ in $(seq 50); do
    file=$(newest "$1")
    [ -n "$file" ] && return 0
    sleep 0.1
  done
  detail="no .$1 file in $saves"
  return 1
}

title_matches() {  # title_matches REGEX: the title bar matches REGEX within 2 s
  local title=''
  for _ in $(seq 20); do
    title=$(xdotool getwindowname "$window")
    [[ $title =~ $1 ]] && return 0
    sleep 0.1
  done
  detail="title '$title' does not match '$1'"
  return 1
}

gif_ends_with() {  # gif_ends_with GIF PNG: the GIF has at least two frames, the last PNG's picture
  rm -f "$work"/gif-*.png
  convert "$1" -coalesce "$work/gif-%03d.png"
  local frames last differ
  frames=$(ls "$work"/gif-*.png 2>/dev/null | wc -l)
  last=$(ls "$work"/gif-*.png 2>/dev/null | tail -1)
  differ=$(compare -metric AE "$last" "$2" null: 2>&1)
  if [ "$frames" -lt 2 ]; then
    detail="the GIF has $frames frames"
  elif [ "$differ" != 0 ]; then
    detail="the GIF's last frame differs from kiseki-play's in $differ pixels"
  fi
  [ -z "$detail" ]
}

window_size_is() {  # window_size_is WxH: the window's size within 2 s
  local size=''
  for _ in $(seq 20); do
    size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = "$1" ] && return 0
    sleep 0.1
  done
  detail="the window is $size, not $1"
  return 1
}

message_box_ends_it() {  # a message box shows within 5 s; Return closes it and kiseki ends, status in $status
  local box=''
  for _ in $(seq 100); do
    box=$(xwininfo -root -children | awk '/"kiseki 軌跡"/ { print $1 }' | while read -r id; do
      [ $((id)) -ne "$window" ] && echo "$id"
    done | head -1)
    [ -n "$box" ] && break
    sleep 0.05
  done
  if [ -z "$box" ]; then
    detail="no message box"
    return 1
  fi
  # A box just made may not take the key yet: Return until it goes.
  for _ in $(seq 25); do
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
    sleep 0.2
    if ! running; then
      wait "$kiseki_pid"
      status=$? kiseki_pid=''
      return 0
    fi
  done
  detail="still running 5 s after its message box"
  return 1
}
