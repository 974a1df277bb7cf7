#!/usr/bin/env bash
# Installs what the tests need, builds kiseki twice (release, and with ASan and
# UBSan) and runs every test in both builds, then builds the browser version and
# runs its tests in headless Chromium. It runs from a git checkout: a C++ file
# that is not as clang-format writes it, or a page script that prettier or
# eslint finds fault with, fails (scripts/check_format.sh), and so does a run
# that leaves the work tree changed (scripts/clean_tree.sh); where git cannot
# read the checkout, it fails before it builds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/clean_tree.sh
ensure_packages "${KISEKI_BUILD_PACKAGES[@]}" "${KISEKI_WINDOW_TEST_PACKAGES[@]}" "${KISEKI_CHECKOUT_PACKAGES[@]}" \
  "${KISEKI_FORMAT_PACKAGES[@]}"
require_checkout
echo "== format"
bash scripts/check_format.sh
jobs=$(nproc)
before=$(tree_snapshot)
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
  check_tree_unchanged "$before" "the $preset tests"
done
echo "== web"
bash scripts/test-web.sh
check_tree_unchanged "$before" "the browser tests"
