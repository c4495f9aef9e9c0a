#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the desktop window's pictures from their SVG drawings at twice
# their drawn size (sharp on high-density screens), and the program icon the
# window falls back on when the icon theme has none (from the installed SVG).
# Needs rsvg-convert (Debian: librsvg2-bin). Run after editing an SVG and
# commit both files.
set -eu
cd "$(dirname "$0")/../src/app/desktop/pictures"
for picture in logo device database; do
  rsvg-convert --zoom 2 "$picture.svg" --output "$picture.png"
done
rsvg-convert --width 128 --height 128 ../../../../packaging/ru.zpx.updater.svg --output icon.png
echo "rendered: $(pwd)/{logo,device,database,icon}.png"
