#!/usr/bin/env bash
# A long 録画 on the page (see bench/recording_web.js), in Debian's headless
# Chromium. Builds what it needs first, as bench/web.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KISEKI_JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target kiseki-play >/dev/null
(cd web && [ -d node_modules/gifenc ] || npm ci --no-audit --no-fund --loglevel=error)  # the page's GIF encoder
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" >/dev/null
(cd tests/web && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH=tests/web/node_modules node bench/recording_web.js
