#!/usr/bin/env bash
# kiseki with no display to open its window on: it says so and ends with status
# 1 at once, instead of running hidden on an off-screen driver; a driver named in
# SDL_VIDEODRIVER is used as asked, and then the program runs.
#
# usage: no_display_test.sh KISEKI
set -uo pipefail
kiseki=$1
work=$(mktemp -d)
pid=''
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
passed=0 failed=0 detail=''

report() {
  if [ -z "$detail" ]; then
    echo "ok   $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1: $detail"
    failed=$((failed + 1))
  fi
  detail=''
}

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" LC_ALL=C.UTF-8)

# At most half a minute for what must end at once: a run that hangs fails, it does
# not hang the test.
"${no_display[@]}" timeout 30 "$kiseki" >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || detail="exit status $status, not 1"
grep -q '^kiseki: cannot open the window: no X or Wayland display' "$work/out" ||
  detail="${detail:+$detail; }no message that there is no display: $(tr '\n' ' ' <"$work/out")"
report "with no display kiseki says so and ends with status 1"

# Asked for by name, the off-screen driver is taken: the program starts and
# waits at its menu until it is ended.
"${no_display[@]}" SDL_VIDEODRIVER=offscreen KISEKI_FRAME_LOG="$work/frames.log" "$kiseki" >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 200); do
  grep -q ' frame ' "$work/frames.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
grep -q ' frame ' "$work/frames.log" 2>/dev/null ||
  detail="no frame shown on the driver asked for: $(tr '\n' ' ' <"$work/out")"
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=''
report "SDL_VIDEODRIVER=offscreen runs the program on the driver asked for"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
