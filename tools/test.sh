#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds ZPX Updater and runs its whole test suite on a fresh Debian 12 machine.
#   tools/test.sh          everything: the suite, the Debian packages, then the sanitizer and fuzz runs
#   ZPX_QUICK=1 tools/test.sh   the plain suite only
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --output-junit "$PWD/build/ctest-junit.xml"
# A skipped test proved nothing: the suite fails as if it had failed.
tools/check-skips.py build/ctest-junit.xml

if [ "${ZPX_QUICK:-0}" = "1" ]; then
  exit 0
fi

tools/test-package.sh

if [ -x tools/test-hardening.sh ]; then
  tools/test-hardening.sh
fi
