#!/usr/bin/env bash
# Installs what the tests need, builds kiseki twice (release, and with ASan and
# UBSan) and runs every test in both builds, then builds the browser version and
# runs its tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${KISEKI_BUILD_PACKAGES[@]}" "${KISEKI_WINDOW_TEST_PACKAGES[@]}"
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
done
echo "== web"
bash scripts/test-web.sh
