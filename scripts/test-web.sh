#!/usr/bin/env bash
# The browser host's tests: installs what they need (Debian's emscripten and
# Chromium, node and npm, the page's and the tests' npm packages), builds
# kiseki-play (release) and the WebAssembly build (preset web), checks
# kiseki-play's SVG with the Nu checker, then runs the
# Playwright tests in headless Chromium. The tests serve build-web/ themselves on a free loopback port.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${KISEKI_BUILD_PACKAGES[@]}" "${KISEKI_WEB_PACKAGES[@]}" "${KISEKI_WEB_TEST_PACKAGES[@]}"
jobs=${KISEKI_JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target kiseki-play
install_page_modules
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target all kiseki-web-fault-probe
cd tests/web
# No install scripts: the HTML checker's would fetch a Java runtime of its own.
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
# kiseki-play's SVG through the Nu checker, which comes with these packages (the
# C++ tests skip it where they are not installed yet; here it must run).
bash ../vector/svg_valid.sh ../../build/release/src/hosts/headless/kiseki-play ../../docs/screenshots.txt \
  node_modules/vnu-jar/build/dist/vnu.jar
node --test
