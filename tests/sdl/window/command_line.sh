# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- The command line.
"$kiseki" --help | grep -q '^usage: kiseki' || detail="--help shows no usage"
"$kiseki" --version | grep -qx 'kiseki [0-9.]*' || detail="--version shows no version"
"$kiseki" --scale 9 2>/dev/null
[ $? -eq 64 ] || detail="--scale 9 is not refused with status 64"
refusal=$("$kiseki" --replay 1_5_3__zzzz 2>&1)
[ $? -eq 64 ] || detail="a bad record is not refused with status 64"
[ "$refusal" = "kiseki: --replay: the record's check does not match: it was changed or cut short" ] ||
  detail="a bad record is refused with '$refusal'"
report "--help, --version, a refused argument and a refused record"

# --- In Japanese under a Japanese locale: --help and a record's refusal, from
# the catalogues of the build tree (nothing is installed). The locale is made
# in the test's own folder (LOCPATH) when the system has none.
japanese=(env LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES=)
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  mkdir -p "$work/locales"
  if localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" >"$work/localedef.log" 2>&1 ||
    [ -s "$work/locales/ja_JP.UTF-8/LC_CTYPE" ]; then
    japanese+=(LOCPATH="$work/locales")
  else
    japanese=()
  fi
fi
if [ ${#japanese[@]} -eq 0 ]; then
  echo "skip Japanese messages: no ja_JP.UTF-8 locale, and localedef cannot make one ($(tail -1 "$work/localedef.log"))"
else
  help=$("${japanese[@]}" "$kiseki" --help | head -1)
  [[ $help == "使い方: kiseki "* ]] || detail="--help begins '$help'"
  refusal=$("${japanese[@]}" "$kiseki" --replay 1_5_3__zzzz 2>&1)
  [ "$refusal" = "kiseki: --replay: 記録の検査文字が合いません: 記録が変わったか、途中で切れています" ] ||
    detail="${detail:+$detail; }a bad record is refused with '$refusal'"
  refusal=$("${japanese[@]}" "$play" --replay " 1_5~x_3__zzzz" 2>&1)
  [ "$refusal" = "kiseki-play: --replay: 2 番目の時計の値 (6 文字目) が数ではありません" ] ||
    detail="${detail:+$detail; }kiseki-play refuses a bad record with '$refusal'"
  report "under ja_JP.UTF-8: --help and the reasons a record is refused in Japanese"
fi
