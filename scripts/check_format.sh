#!/usr/bin/env bash
# Fails when a C++ file of the project is not as clang-format writes it
# (.clang-format; the program's statement files keep their own layout, see
# src/control/.clang-format and src/lessons/.clang-format). `--fix` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The files are the ones git tracks: it fails, saying why, where git cannot read
# this checkout.
source scripts/clean_tree.sh
require_checkout
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
