#!/usr/bin/env bash
# What `cmake --install` puts in place, and the documentation that must agree
# with the programs: every option that --help names is in the man page's OPTIONS
# and the other way round, --version prints the project's version, and one
# reverse-DNS id names the desktop entry, the metainfo and the icons.
#
# usage: install_test.sh BUILD-DIR SOURCE-DIR VERSION
set -uo pipefail
build=$1 source=$2 version=$3
id=io.github.kiseki.Kiseki
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"

fail() { detail="${detail:+$detail; }$*"; }

if ! DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL cmake --install"
  exit 1
fi
usr=$work/root/usr

# The long options a text names: in --help, every one; in the installed man
# page as man shows it, those that head an entry of its OPTIONS section.
options_in_help() { grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }
options_in_man() {
  sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^ {7}-' | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u
}
# The page as a reader sees it (man-db's sandbox is off: it may be refused in a
# container).
show_page() { MAN_DISABLE_SECCOMP=1 MANWIDTH=120 MANPAGER=cat LC_ALL=C.UTF-8 man -l "$1" 2>&1; }
# What mandoc finds at the level of warnings, but the empty paragraphs scdoc
# writes for its blank lines.
page_warnings() {
  mandoc -Tlint -Wwarning "$1" 2>&1 | grep -v 'WARNING: skipping paragraph macro: PP \(empty\|after SH\)'
}

for program in kiseki kiseki-play; do
  binary=$usr/bin/$program
  page=$source/packaging/linux/$program.1.scd
  man=$usr/share/man/man1/$program.1.gz
  if [ ! -x "$binary" ]; then
    fail "$binary is not installed"
  else
    "$binary" --help >"$work/help" 2>&1 || fail "--help exits with $?"
    options_in_help <"$work/help" >"$work/help.options"
    show_page "$man" >"$work/page"
    options_in_man <"$work/page" >"$work/man.options"
    [ -s "$work/help.options" ] || fail "--help names no option"
    missing=$(comm -23 "$work/help.options" "$work/man.options" | tr '\n' ' ')
    stale=$(comm -13 "$work/help.options" "$work/man.options" | tr '\n' ' ')
    [ -z "$missing" ] || fail "in --help but not in $program(1): $missing"
    [ -z "$stale" ] || fail "in $program(1) but not in --help: $stale"
    shown=$("$binary" --version 2>&1)
    [ "$shown" = "$program $version" ] || fail "--version shows '$shown', not '$program $version'"
  fi
  if [ ! -s "$man" ]; then
    fail "$man is not installed"
  elif ! gzip -dc "$man" | grep -q "^\.TH \"$program\" \"1\""; then
    fail "$man is not the man page of $program"
  else
    # Every section of the source is in the installed page, and the page's last
    # words are there: nothing was cut off on the way.
    while read -r section; do
      grep -qx "$section" "$work/page" || fail "$program(1) has no section $section"
    done < <(sed -n 's/^# //p' "$page")
    last_words=$(grep -v '^[[:space:]]*$' "$page" | tail -1 | sed 's/[*_]//g')
    grep -qF -- "$last_words" "$work/page" || fail "$program(1) does not end with '$last_words'"
    # scdoc's markup left as text (an underscore or star that began no emphasis).
    stray=$(grep -nE '(^|[[:space:]+(])[_*][[:alnum:]]' "$work/page" | head -3)
    [ -z "$stray" ] || fail "$program(1) shows markup: $stray"
    gzip -dc "$man" >"$work/page.1"
    warnings=$(page_warnings "$work/page.1")
    [ -z "$warnings" ] || fail "mandoc -Tlint: $warnings"
  fi
  report "$program: --help and $program(1) name the same options, --version, the whole man page"
done

# The messages in Japanese under a Japanese locale, in English otherwise. The
# locale is the machine's if it has one, else made here from the locales
# package's sources (a fresh machine has generated none).
japanese=(env -u LANGUAGE -u LC_MESSAGES -u LC_CTYPE LC_ALL=ja_JP.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  mkdir -p "$work/locales"
  localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" >"$work/localedef.log" 2>&1 ||
    [ -s "$work/locales/ja_JP.UTF-8/LC_CTYPE" ] || { cat "$work/localedef.log"; fail "cannot make the ja_JP.UTF-8 locale"; }
  japanese+=(LOCPATH="$work/locales")
fi
english=(env -u LANGUAGE -u LC_MESSAGES -u LC_CTYPE LC_ALL=C.UTF-8)
if [ -z "$detail" ]; then
  for program in kiseki kiseki-play; do
    binary=$usr/bin/$program
    "${japanese[@]}" "$binary" --help >"$work/help.ja" 2>&1 || fail "$program --help in Japanese exits with $?"
    "${english[@]}" "$binary" --help >"$work/help.en" 2>&1
    head -1 "$work/help.ja" | grep -q "^使い方: $program " || fail "$program --help in Japanese begins '$(head -1 "$work/help.ja")'"
    head -1 "$work/help.en" | grep -q "^usage: $program " || fail "$program --help in English begins '$(head -1 "$work/help.en")'"
    tail -n +2 "$work/help.ja" | grep -q '既定' || fail "$program --help in Japanese has only its usage line in Japanese"
    [ "$(options_in_help <"$work/help.ja")" = "$(options_in_help <"$work/help.en")" ] ||
      fail "$program --help names other options in Japanese"
  done
  # Errors: a refused argument, a folder that cannot be made, no display.
  expect_message() {  # expect_message STATUS TEXT COMMAND...: COMMAND ends with STATUS and says TEXT
    local status=0
    "${@:3}" >"$work/message" 2>&1 || status=$?
    [ "$status" -eq "$1" ] || fail "$* ends with $status"
    grep -qF -- "$2" "$work/message" || fail "$* says '$(head -1 "$work/message")', not '$2'"
  }
  expect_message 64 "kiseki-play: 知らないキーです: 'UPWARD'" "${japanese[@]}" "$usr/bin/kiseki-play" --out "$work/o" UPWARD
  expect_message 64 "kiseki-play: --gif-last には 0 から 3600 までの秒数が必要です" \
    "${japanese[@]}" "$usr/bin/kiseki-play" --out "$work/o" --gif-last 1e300
  expect_message 1 "kiseki-play: フォルダー /dev/full を作れません: " "${japanese[@]}" "$usr/bin/kiseki-play" --out /dev/full
  expect_message 64 "kiseki: 知らない引数です: '--bogus'" "${japanese[@]}" "$usr/bin/kiseki" --bogus
  expect_message 1 "kiseki: ウィンドウを開けません: " env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    XDG_RUNTIME_DIR="$work" "${japanese[@]}" timeout 30 "$usr/bin/kiseki"
  expect_message 64 "kiseki-play: unknown key 'UPWARD'" "${english[@]}" "$usr/bin/kiseki-play" --out "$work/o" UPWARD
fi
report "--help and the messages in Japanese under ja_JP.UTF-8, in English under C.UTF-8"

# Every message the sources mark is in every language's catalogue, and po/POTFILES
# names every source that marks one.
marking=$(cd "$source" && grep -rlE '\b(translated|to_translate)\("' src | grep -v '^src/hosts/messages/' | sort)
listed=$(sort "$source/po/POTFILES")
[ "$marking" = "$listed" ] || fail "po/POTFILES lists $(echo $listed), the sources that mark messages are $(echo $marking)"
(cd "$source" && xgettext --language=C++ --from-code=UTF-8 --keyword=translated --keyword=to_translate --flag=to_translate:1:no-c-format \
  --omit-header --files-from=po/POTFILES --output="$work/messages.pot") || fail "xgettext failed"
while read -r language; do
  msgcmp "$source/po/$language.po" "$work/messages.pot" >"$work/msgcmp.log" 2>&1 ||
    fail "po/$language.po lacks a translation: $(grep -v 'this message is not used' "$work/msgcmp.log" | head -3 | tr '\n' ' ')"
done <"$source/po/LINGUAS"
report "every marked message has its translation"

desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
if [ ! -s "$desktop" ] || [ ! -s "$metainfo" ]; then
  fail "the desktop entry or the metainfo is not installed as $id"
else
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's Icon is not $id"
  grep -qx 'Exec=kiseki' "$desktop" || fail "the desktop entry does not start kiseki"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
fi
report "one id for the desktop entry, the metainfo and the icon"

# A PNG's width and height are the two big-endian words after its IHDR tag.
for size in 16 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
  if [ ! -s "$icon" ]; then
    fail "no $size-px icon"
    continue
  fi
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8}')
  [ "$width x $height" = "$size x $size" ] || fail "the $size-px icon is $width x $height"
done
report "the icon at 16, 32, 48, 64, 128 and 256 px"

doc=$usr/share/doc/kiseki
[ -s "$doc/copyright" ] || fail "no copyright file"
gzip -dc "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q "^kiseki ($version)" ||
  fail "the changelog does not start with $version"
report "copyright and changelog"

report_totals
