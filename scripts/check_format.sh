#!/usr/bin/env bash
# Fails when a C++ file of the project is not as clang-format writes it
# (.clang-format; the program's statement files keep their own layout, see
# src/control/.clang-format and src/lessons/.clang-format). `--fix` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The files are the ones git tracks; outside a checkout there is nothing to check.
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 0
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
