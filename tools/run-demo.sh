#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the updater against a simulated detector and the built-in update server.
# With a display it opens the desktop window (zpx-updater --demo); without one
# it runs the terminal front end's demo (zpx-update --demo) and says so.
# Extra arguments go to the program, e.g.:  tools/run-demo.sh --model ZPX-RA7 --pace 0.2
#   ZPX_BUILD_DIR   build directory (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

build=${ZPX_BUILD_DIR:-build}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  target=zpx-updater
  program=$build/src/app/desktop/zpx-updater
else
  target=zpx-update
  program=$build/src/app/terminal/zpx-update
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the terminal demo instead of the window."
fi

[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target "$target" -j"$(nproc)"
exec "$program" --demo "$@"
