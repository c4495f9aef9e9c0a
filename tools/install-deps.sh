#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the demo need
# (only those missing; asks for sudo when not run as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libusb-1.0-0-dev libcurl4-openssl-dev curl libcpp-httplib-dev libssl-dev zlib1g-dev
  umockdev libumockdev-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick x11-apps fonts-dejavu-core librsvg2-bin
  appstream desktop-file-utils dpkg-dev file locales locales-all
  debhelper lintian devscripts
  dbus python3-dbusmock libsystemd-dev groff-base libarchive-dev at-spi2-core python3-pyatspi
)

# A locale with a decimal comma, so the tests show numbers never follow the user's locale.
ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return 0
  command -v localedef >/dev/null 2>&1 || return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "could not generate ru_RU.UTF-8; the locale test will be skipped"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
ensure_locale
