# Sourced by the window's tests and benchmarks: an X display of their own.
#
# start_xvfb WIDTHxHEIGHT FOLDER: an Xvfb on a free display number (it writes
# the number it took into FOLDER/display, its errors into FOLDER/xvfb.log);
# sets xvfb_pid and xvfb_display (":N"). Returns 1 if no display came within 10 s.
start_xvfb() {
  local size=$1 folder=$2
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp 5>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  xvfb_display=''
  for _ in $(seq 200); do
    [ -s "$folder/display" ] && break
    sleep 0.05
  done
  [ -s "$folder/display" ] || return 1
  xvfb_display=":$(cat "$folder/display")"
}
