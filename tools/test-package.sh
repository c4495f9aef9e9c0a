#!/usr/bin/env bash
# Builds the Debian package from the build in ./build, unpacks it into a
# fresh directory and runs the packaged terminal demo from there; checks the
# desktop entry, the AppStream metainfo and the udev rule it carries.
# With ZPX_INSTALL_PACKAGE=1 (CI) the package is also installed with dpkg -i
# and the installed zpx-update runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/zpx-updater_*.deb | head -n 1)
echo "package: $deb"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

test -x "$root/usr/bin/zpx-updater"
test -x "$root/usr/bin/zpx-update"
tests/packaging/check_udev_rule.sh "$root/usr/lib/udev/rules.d/60-zpx-detector.rules"
test -f "$root/usr/share/icons/hicolor/scalable/apps/ru.zpx.updater.svg"
desktop-file-validate "$root/usr/share/applications/ru.zpx.updater.desktop"
# Clean means no hint at all, pedantic ones included.
report=$(appstreamcli validate --pedantic --strict --no-net "$root/usr/share/metainfo/ru.zpx.updater.metainfo.xml")
echo "$report"
if printf '%s\n' "$report" | grep -qE '^[EWIP]: '; then exit 1; fi
"$root/usr/bin/zpx-update" --demo --pace 0 --all-countries

if [ "${ZPX_INSTALL_PACKAGE:-0}" = "1" ]; then
  dpkg -i "$deb" || { apt-get install -f -y --no-install-recommends; dpkg -i "$deb"; }
  /usr/bin/zpx-update --demo --pace 0 --all-countries
  dpkg -r zpx-updater
fi
echo "package checks passed"
