#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need
# (only those missing; asks for sudo when not run as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libusb-1.0-0-dev libcurl4-openssl-dev curl libcpp-httplib-dev
  umockdev libumockdev-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick x11-apps fonts-dejavu-core librsvg2-bin
  appstream desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
