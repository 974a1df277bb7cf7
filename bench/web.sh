#!/usr/bin/env bash
# The browser host's figures (see bench/web.js), in Debian's headless Chromium.
# Builds what it needs first, as scripts/test-web.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KISEKI_JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target kiseki-play >/dev/null
(cd web && [ -d node_modules/gifenc ] && [ -d node_modules/qrcode-generator ] || npm ci --no-audit --no-fund --loglevel=error)  # the page's GIF encoder and QR code
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" >/dev/null
(cd tests/web && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH=tests/web/node_modules node bench/web.js
NODE_PATH=tests/web/node_modules node bench/pointer_web.js
NODE_PATH=tests/web/node_modules node bench/share_web.js
