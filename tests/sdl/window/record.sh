# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- A run's record: F10 puts it on the clipboard (the title bar says so), the
# same text as kiseki-play's record for the same keys and clock; the window
# opened with --replay shows kiseki-play's picture for it at once and goes on
# live. A record copied in the middle of a demonstration opens there and runs on
# to kiseki-play's picture of the finished sweep.
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
record_of() { sed -n 's/^  "replay": "\(.*\)",\{0,1\}$/\1/p' "$1/state.json"; }
rm -rf "$work/expected" "$work/more" "$work/swept" "$work/middle"
"$play" --time 5 --out "$work/expected" 3 UP RIGHT RIGHT >/dev/null 2>&1
"$play" --time 5 --out "$work/more" 3 UP RIGHT RIGHT LEFT >/dev/null 2>&1
expected_record=$(record_of "$work/expected")
copied=''
if start --time 5; then
  type_keys 3 Up Right Right F10
  if title_is "kiseki 軌跡 (記録をクリップボードにコピーしました)"; then
    copied=$(clipboard)
    [ "$copied" = "$expected_record" ] || detail="the clipboard holds '$copied', kiseki-play's record is '$expected_record'"
  fi
fi
stop
if [ -z "$detail" ] && start --replay "$copied"; then
  shows "$work/expected/screen.png" && type_keys Left && shows "$work/more/screen.png"
fi
stop
report "F10 copies kiseki-play's record of the run; --replay opens at its picture and goes on"

"$play" --time 5 --out "$work/swept" 1 5 ENTER >/dev/null 2>&1
if start --time 5; then
  type_keys 1 5 Return
  sleep 1.5
  type_keys F10
  if title_is "kiseki 軌跡 (記録をクリップボードにコピーしました)"; then
    copied=$(clipboard)
    case $copied in
      1_5_15E__*) detail="the record '$copied' has no end in the middle of the sweep" ;;
      1_5_15E_[1-9]*_*) ;;
      *) detail="the record '$copied' is not the run's" ;;
    esac
  fi
fi
stop
if [ -z "$detail" ]; then
  "$play" --out "$work/middle" --replay "$copied" >/dev/null 2>&1 || detail="kiseki-play refuses '$copied'"
  differ=$(compare -metric AE "$work/middle/screen.png" "$work/swept/screen.png" null: 2>&1)
  [ -z "$detail" ] && [ "$differ" != 0 ] && detail="kiseki-play's replay of '$copied' differs in $differ pixels"
fi
if [ -z "$detail" ] && start --replay "$copied"; then
  shows "$work/swept/screen.png"
fi
stop
report "a record copied in the middle of a demonstration opens there and runs on"
