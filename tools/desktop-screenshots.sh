#!/usr/bin/env bash
# Regenerates the README's pictures of the desktop window from demo runs of
# the real program, in English (docs/screenshots/) and in Russian
# (docs/screenshots/ru/): ready, ready to download, selection sheet,
# downloading, complete; then, with a second detector whose write fails, the
# failure screen, its Details and the About dialog. Uses Xvfb when present,
# else the offscreen platform.
#   ZPX_BUILD_DIR   build directory (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZPX_BUILD_DIR:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target zpx-updater -j"$(nproc)"

# shoot <directory> <locale>
shoot() {
  local out=$1 locale=$2
  mkdir -p "$out"
  rm -f "$out"/[0-9]-*.png
  local run=("$build/src/app/desktop/zpx-updater" --demo --pace 0.05 --autorun --autorun-failure
             --snapshot-dir "$out" --quit-when-done)
  if command -v xvfb-run >/dev/null 2>&1; then
    LANG=$locale LC_ALL=$locale QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "${run[@]}"
  else
    LANG=$locale LC_ALL=$locale QT_QPA_PLATFORM=offscreen "${run[@]}"
  fi
  ls "$out"
}

shoot docs/screenshots C.UTF-8
shoot docs/screenshots/ru ru_RU.UTF-8
