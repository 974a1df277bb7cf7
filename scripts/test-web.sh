#!/usr/bin/env bash
# The browser host's tests: installs what they need (Debian's emscripten and
# Chromium, node and npm, the page's and the tests' npm packages), builds
# kiseki-play (release) and the WebAssembly build (preset web), then runs the
# Playwright tests in headless Chromium. The tests serve build-web/ themselves on a free loopback port.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
web_packages=(emscripten chromium)
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)
ensure_packages "${KISEKI_BUILD_PACKAGES[@]}" "${web_packages[@]}"
jobs=${KISEKI_JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target kiseki-play
(cd web && npm ci --no-audit --no-fund --loglevel=error)  # the page's GIF encoder
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target all kiseki-web-fault-probe
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node --test
