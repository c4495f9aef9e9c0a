#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the README's pictures of the desktop window from demo runs of
# the real program, in English (docs/screenshots/) and in Russian
# (docs/screenshots/ru/): ready, ready to download, selection sheet,
# downloading, complete; then, with a second detector whose write fails, the
# failure screen, its Details and the About dialog. The same again with a
# 144 dpi font at a scale of 1 (docs/screenshots/font-144/) and at a scale of
# 2 (docs/screenshots/scale-2x/), each with ru/ beside it, to see that
# nothing clips. Uses Xvfb when present, else the offscreen platform.
#   ZPX_BUILD_DIR   build directory (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZPX_BUILD_DIR:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target zpx-updater -j"$(nproc)"

# shoot <directory> <locale> [VARIABLE=value...]
shoot() {
  local out=$1 locale=$2
  shift 2
  local look=("$@")
  mkdir -p "$out"
  rm -f "$out"/[0-9]-*.png
  local run=("$build/src/app/desktop/zpx-updater" --demo --pace 0.05 --autorun --autorun-failure
             --snapshot-dir "$out" --quit-when-done)
  if command -v xvfb-run >/dev/null 2>&1; then
    env "${look[@]}" LANG=$locale LC_ALL=$locale QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 2048x1536x24" "${run[@]}"
  else
    env "${look[@]}" LANG=$locale LC_ALL=$locale QT_QPA_PLATFORM=offscreen "${run[@]}"
  fi
  ls "$out"
}

shoot docs/screenshots C.UTF-8
shoot docs/screenshots/ru ru_RU.UTF-8
# A large font alone: the layout grows instead of cutting texts.
large_font=(QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144)
shoot docs/screenshots/font-144 C.UTF-8 "${large_font[@]}"
shoot docs/screenshots/font-144/ru ru_RU.UTF-8 "${large_font[@]}"
shoot docs/screenshots/scale-2x C.UTF-8 QT_SCALE_FACTOR=2
shoot docs/screenshots/scale-2x/ru ru_RU.UTF-8 QT_SCALE_FACTOR=2
