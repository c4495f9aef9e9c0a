#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The udev rule: sorted before 73-seat-late.rules so uaccess applies, one rule
# that matches the detector's vendor, product and the release the updater
# talks to (0483:5720 is used by unrelated devices too).
#   check_udev_rule.sh RULE
set -eu
rule=$1
name=$(basename "$rule")
number=${name%%-*}
case $number in
  [0-9][0-9]) ;;
  *) echo "$name: no two-digit number in front"; exit 1 ;;
esac
if [ "$number" -ge 73 ]; then
  echo "$name: numbered $number, after 73-seat-late.rules: uaccess would not apply"
  exit 1
fi

lines=$(grep -vE '^[[:space:]]*(#|$)' "$rule" || true)
if [ -z "$lines" ] || [ "$(printf '%s\n' "$lines" | wc -l)" -ne 1 ]; then
  echo "$name: expected one rule, found:"
  printf '%s\n' "$lines"
  exit 1
fi
for key in 'SUBSYSTEM=="usb"' 'ATTR{idVendor}=="0483"' 'ATTR{idProduct}=="5720"' 'ATTR{bcdDevice}=="0200"' 'TAG+="uaccess"'; do
  case ", $lines," in
    *", $key,"*) ;;
    *) echo "$name: the rule lacks $key"; exit 1 ;;
  esac
done

if command -v udevadm >/dev/null 2>&1 && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rule"
fi
echo "$name: matches 0483:5720 release 0200 only, tags uaccess"
