#!/usr/bin/env bash
# Installs what kiseki needs, builds it and starts it. Arguments go to kiseki.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${KISEKI_BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/src/hosts/sdl/kiseki ]; then
  exec build/release/src/hosts/sdl/kiseki "$@"
fi
# Without the window host: one scripted run, its picture in out/screen.png.
exec build/release/src/hosts/headless/kiseki-play --out out "$@"
