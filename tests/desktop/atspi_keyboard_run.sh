#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs atspi_keyboard_run.py on a private X server (Xvfb, which picks a free
# display itself, so parallel runs never collide) and a private session bus,
# where the accessibility bus and its registry are activated on demand.
#   atspi_keyboard_run.sh <zpx-updater> <translations .ts> <locale> <work directory>
set -u
app=$1 ts=$2 locale=$3 work=$4
here=$(dirname "$0")
mkdir -p "$work"
# The run's history log goes here, not into the user's home.
XDG_STATE_HOME="$work/state"
XDG_RUNTIME_DIR="$work/runtime"
export XDG_STATE_HOME XDG_RUNTIME_DIR
rm -rf "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Xvfb picks a free display and writes its number once it accepts
# connections; reading the pipe waits for exactly that. -noreset: the registry
# connects and leaves before the program comes, and a server reset then would
# refuse the program.
displaypipe="$work/display"
rm -f "$displaypipe" && mkfifo "$displaypipe"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$displaypipe" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
read -r number <"$displaypipe"
[ -n "$number" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=:$number
export DISPLAY
unset WAYLAND_DISPLAY
dbus-run-session -- /usr/bin/python3 "$here/atspi_keyboard_run.py" "$app" "$ts" "$locale" 2>"$work/stderr.log"
status=$?
[ $status -eq 0 ] || tail -n 30 "$work/stderr.log"
exit $status
