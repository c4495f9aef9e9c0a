#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages the way the distribution does (dpkg-buildpackage
# from debian/, the test suite included), checks them with lintian (any error
# or warning fails), checks the binaries' hardening, the desktop entry, the
# AppStream metainfo and the udev rule, and runs the packaged terminal demo.
#
# The build runs on a copy of the tree in a temporary folder, because
# dpkg-buildpackage writes its results beside the source tree; the packages
# end up in build-deb/.
#
#   ZPX_INSTALL_PACKAGE=1   (CI, as root) also install them with dpkg -i, run
#                           zpx-update from /usr/bin, remove them with dpkg -r
#                           and check that none of their files is left
#   DEB_BUILD_OPTIONS=nocheck   skip the test suite inside the package build
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
work=$(mktemp -d /tmp/zpx-package.XXXXXX)
root=$(mktemp -d /tmp/zpx-package-root.XXXXXX)
trap 'rm -rf "$work" "$root"' EXIT

# The tracked files and the new ones not ignored: what a clean clone holds,
# plus work not yet committed.
source="$work/zpx-updater-$upstream"
mkdir "$source"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$source"

echo "== dpkg-buildpackage"
(cd "$source" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b)

rm -rf build-deb
mkdir build-deb
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo build-deb/
changes=$(ls build-deb/*.changes)
debs=(build-deb/zpx-update_*.deb build-deb/zpx-updater_*.deb)
ls -l build-deb

echo "== lintian"
# As root lintian warns about running as root; in CI it runs as nobody on the
# results in the temporary folder instead.
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  runuser -u nobody -- env HOME=/tmp lintian --fail-on error,warning "$work/$(basename "$changes")"
else
  lintian --fail-on error,warning "$changes"
fi

echo "== contents"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
# PIE, stack protector, _FORTIFY_SOURCE, RELRO and BIND_NOW: what Debian 12's
# dpkg-buildflags gives with hardening=+all. Control-flow protection is not in
# that set (the stack-clash check only reports).
hardening-check --nocfprotection "$root/usr/bin/zpx-update" "$root/usr/bin/zpx-updater"
for program in zpx-update zpx-updater; do
  file "$root/usr/bin/$program" | grep ', stripped' >/dev/null || { echo "$program is not stripped"; exit 1; }
  test -f "$root/usr/share/man/man1/$program.1.gz"
done
# The dbgsym packages carry the debug symbols the binaries were stripped of.
for program in zpx-update zpx-updater; do
  dpkg-deb -c build-deb/"$program"-dbgsym_*.deb | grep '/usr/lib/debug/.build-id/.*\.debug$' >/dev/null
done
tests/packaging/check_udev_rule.sh "$root/usr/lib/udev/rules.d/60-zpx-detector.rules"
test -f "$root/usr/share/icons/hicolor/scalable/apps/ru.zpx.updater.svg"
desktop-file-validate "$root/usr/share/applications/ru.zpx.updater.desktop"
# Clean means no hint at all, pedantic ones included.
report=$(appstreamcli validate --pedantic --strict --no-net "$root/usr/share/metainfo/ru.zpx.updater.metainfo.xml")
echo "$report"
if printf '%s\n' "$report" | grep -qE '^[EWIP]: '; then exit 1; fi
"$root/usr/bin/zpx-update" --version
"$root/usr/bin/zpx-update" --demo --pace 0 --all-countries

if [ "${ZPX_INSTALL_PACKAGE:-0}" = "1" ]; then
  echo "== dpkg -i, run, dpkg -r"
  dpkg -i "${debs[@]}" || { apt-get install -f -y --no-install-recommends; dpkg -i "${debs[@]}"; }
  /usr/bin/zpx-update --version
  /usr/bin/zpx-updater --version
  /usr/bin/zpx-update --demo --pace 0 --all-countries
  installed=$(mktemp)
  dpkg -L zpx-update zpx-updater | sort -u >"$installed"
  dpkg -r zpx-updater zpx-update
  left=""
  while IFS= read -r path; do
    # Folders such as /usr/bin belong to others too; every file must be gone.
    if [ -e "$path" ] && [ ! -d "$path" ]; then left="$left $path"; fi
  done <"$installed"
  rm -f "$installed"
  if [ -n "$left" ]; then
    echo "left behind after dpkg -r:$left"
    exit 1
  fi
  for package in zpx-update zpx-updater; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
      echo "$package is still installed"
      exit 1
    fi
  done
fi
echo "package checks passed"
