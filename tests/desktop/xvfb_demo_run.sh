#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built zpx-updater demo under Xvfb from Connect to the complete
# screen (--autorun), then, once the detector has left by itself and the
# window is Ready again, updates a second detector whose write fails and opens
# the Details (--autorun-failure). Saves a screenshot of the screen at the
# complete screen, at the return to Ready and with the Details open as test
# artifacts, then ends the program with SIGTERM, which must close it cleanly
# (status 143: the last update failed).
#   xvfb_demo_run.sh <zpx-updater> <artifact directory>
set -u
app=$1
artifacts=$2
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed"; exit 77; }
command -v import >/dev/null 2>&1 || { echo "ImageMagick import not installed"; exit 77; }
mkdir -p "$artifacts"
shot="$artifacts/xvfb-demo-complete.png"
again="$artifacts/xvfb-demo-ready-again.png"
details="$artifacts/xvfb-demo-details.png"
rm -f "$shot" "$again" "$details"
# The run's history log goes here, not into the user's home.
XDG_STATE_HOME="$artifacts/state"
export XDG_STATE_HOME
rm -rf "$XDG_STATE_HOME"

# Inside the X session: start the program, follow its state lines through a
# FIFO, take the pictures on "complete", "ready again" and "details", then ask
# the program to quit. A failure before the second round is a failed run.
inner='
app=$1 shot=$2 work=$3 again=$4 details=$5
# The real X server, whatever platform the test suite picked for itself.
export QT_QPA_PLATFORM=xcb
fifo="$work/states"
rm -f "$fifo" && mkfifo "$fifo"
"$app" --demo --pace 0.05 --autorun --autorun-failure >"$fifo" &
pid=$!
exec 3<"$fifo"
result=1 round=1
while IFS= read -r line <&3; do
  echo "$line"
  case "$line" in
    "zpx-updater: complete")
      [ $round -eq 1 ] && import -window root "$shot" || kill -TERM "$pid"
      ;;
    "zpx-updater: ready again")
      round=2
      import -window root "$again" || kill -TERM "$pid"
      ;;
    "zpx-updater: failed")
      [ $round -eq 2 ] || kill -TERM "$pid"
      ;;
    "zpx-updater: details")
      import -window root "$details" && result=0
      kill -TERM "$pid"
      ;;
  esac
done
wait "$pid"
status=$?
echo "zpx-updater exit status $status"
# Closed by SIGTERM after an update that failed: the program itself exits
# with 128 + 15, as the shell reports a signal (a crash would not).
[ "$status" -eq 143 ] || result=1
exit $result
'
# Xvfb picks a free display itself and writes its number once it accepts
# connections, so runs beside other X tests never take the same one.
displaypipe="$artifacts/display"
rm -f "$displaypipe" && mkfifo "$displaypipe"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displaypipe" 2>"$artifacts/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
read -r number <"$displaypipe"
[ -n "$number" ] || { echo "Xvfb did not start"; cat "$artifacts/xvfb.log"; exit 1; }
DISPLAY=:$number sh -c "$inner" sh "$app" "$shot" "$artifacts" "$again" "$details"
result=$?
[ $result -eq 0 ] || { echo "demo run did not go from complete back to Ready and on to the Details cleanly"; exit 1; }
for picture in "$shot" "$again" "$details"; do
  [ -s "$picture" ] || { echo "no screenshot $picture"; exit 1; }
  size=$(identify -format "%wx%h" "$picture")
  [ "$size" = "1024x768" ] || { echo "unexpected screenshot size $size"; exit 1; }
  # The window must have drawn something on the black screen.
  lit=$(convert "$picture" -colorspace Gray -format "%[fx:mean>0.002?1:0]" info:)
  [ "$lit" = "1" ] || { echo "screenshot $picture is blank"; exit 1; }
  echo "screenshot: $picture"
done
# The history log holds the window's Connect and Download of the demo.
history="$XDG_STATE_HOME/zpx-updater/history.jsonl"
grep -q '"front_end":"desktop","workflow":"download","demo":true,.*"result":"completed"' "$history" ||
  { echo "no completed Download of the window in $history"; exit 1; }
echo "history: $history"
