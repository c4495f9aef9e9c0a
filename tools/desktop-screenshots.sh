#!/usr/bin/env bash
# Regenerates the README's pictures of the desktop window (docs/screenshots/)
# from a demo run of the real program: ready, ready to download, selection
# sheet, downloading, complete. Uses Xvfb when present, else the offscreen platform.
#   ZPX_BUILD_DIR   build directory (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZPX_BUILD_DIR:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target zpx-updater -j"$(nproc)"
out=docs/screenshots
mkdir -p "$out"
run=("$build/src/app/desktop/zpx-updater" --demo --pace 0.05 --autorun --snapshot-dir "$out" --quit-when-done)
if command -v xvfb-run >/dev/null 2>&1; then
  LANG=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "${run[@]}"
else
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "${run[@]}"
fi
ls "$out"
