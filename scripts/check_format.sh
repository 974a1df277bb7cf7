#!/usr/bin/env bash
# Fails when a C++ file of the project is not as clang-format writes it
# (.clang-format; the program's statement files keep their own layout, see
# src/control/.clang-format and src/lessons/.clang-format), or when a script of
# the page or of its browser tests is not as prettier writes it
# (web/.prettierrc.json) or eslint finds fault with it (web/eslint.config.js).
# Both come with web/'s npm packages, installed by web/package-lock.json.
# `--fix` rewrites the files.
set -euo pipefail
cd "$(dirname "$0")/.."
# The files are the ones git tracks: it fails, saying why, where git cannot read
# this checkout.
source scripts/clean_tree.sh
require_checkout
mapfile -t files < <(git ls-files '*.cpp' '*.h')
# The service worker's template is JavaScript only once the build has written
# its file list in.
mapfile -t scripts < <(git ls-files 'web/*.js' 'tests/web/*.js' ':!:web/sw.js')
source scripts/packages.sh
install_page_modules
bin=web/node_modules/.bin
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  "$bin/prettier" --config web/.prettierrc.json --log-level warn --write "${scripts[@]}"
  "$bin/eslint" --config web/eslint.config.js --fix "${scripts[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
  "$bin/prettier" --config web/.prettierrc.json --log-level warn --check "${scripts[@]}"
  "$bin/eslint" --config web/eslint.config.js "${scripts[@]}"
fi
