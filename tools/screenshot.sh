#!/usr/bin/env bash
# Renders the windows under Xvfb to PNG on the sample estimates:  tools/screenshot.sh [OUTDIR]
# (default OUTDIR: build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target vendaro vendaro-seed vendaro-screenshots vendaro-render-icon
out=$(realpath -m "${1:-build/screenshots}")
tools/render-windows.sh build/tools/vendaro-seed build/tools/vendaro-screenshots samples/estimates.csv "$out"
# The real program at its first start on three screen sizes (the laptop's 1366x768 among them).
tools/screen-sizes.sh build/src/vendaro build/tools/vendaro-seed samples/estimates.csv "$out"
# The desktop menu's entry with its icon, from the files the package installs.
build/packaging/vendaro-render-icon --entry packaging/vendaro.svg packaging/jp.vendaro.Vendaro.desktop "$out/menu-entry.png"
echo "screenshots in $out"
ls "$out"
