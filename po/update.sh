#!/usr/bin/env bash
# Writes po/kiseki.pot from the sources that po/POTFILES lists and merges it into
# each language's .po (po/LINGUAS), for the translators. The build makes the
# catalogues; the install test fails when a message has no translation.
set -euo pipefail
cd "$(dirname "$0")/.."
xgettext --language=C++ --from-code=UTF-8 --keyword=translated --keyword=to_translate --keyword=replay_reason --add-comments \
  --flag=to_translate:1:no-c-format \
  --package-name=kiseki --msgid-bugs-address=maintainers@users.noreply.c-seed-0de04d61.example \
  --omit-header --sort-by-file --files-from=po/POTFILES --output=po/kiseki.pot
while read -r language; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching "po/$language.po" po/kiseki.pot
done <po/LINGUAS
