#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every option the program's --help names must be in its man page, and the
# page must render without warnings from groff (when groff is installed; -k
# reads UTF-8 as man does).
#   check_man_page.sh PROGRAM PAGE
set -eu
program=$1
page=$2
help=$("$program" --help)
# In roff a hyphen in an option is written \-.
text=$(sed 's/\\-/-/g' "$page")

missing=""
options=$(printf '%s\n' "$help" |
  grep -oE -- '(^|[^[:alnum:]-])-(-[[:alnum:]][[:alnum:]-]*|[[:alpha:]])' |
  grep -oE -- '-(-[[:alnum:]][[:alnum:]-]*|[[:alpha:]])$' | sort -u)
for option in $options; do
  printf '%s\n' "$text" | grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|\$)" || missing="$missing $option"
done
if [ -n "$missing" ]; then
  echo "$page lacks options that $(basename "$program") --help names:$missing"
  exit 1
fi
echo "$(printf '%s\n' "$options" | wc -l) options of --help found in $page"

if command -v groff >/dev/null 2>&1; then
  warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff warns about $page:"
    printf '%s\n' "$warnings"
    exit 1
  fi
fi
