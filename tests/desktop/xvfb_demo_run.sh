#!/bin/sh
# Runs the built zpx-updater demo under Xvfb from Connect to the complete
# screen (--autorun), saves a screenshot of the screen as a test artifact,
# then ends the program with SIGTERM, which must close it cleanly.
#   xvfb_demo_run.sh <zpx-updater> <artifact directory>
set -u
app=$1
artifacts=$2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed"; exit 77; }
command -v import >/dev/null 2>&1 || { echo "ImageMagick import not installed"; exit 77; }
mkdir -p "$artifacts"
shot="$artifacts/xvfb-demo-complete.png"
rm -f "$shot"

# Inside the X session: start the program, follow its state lines through a
# FIFO, take the picture on "complete", then ask the program to quit.
inner='
app=$1 shot=$2 work=$3
# The real X server, whatever platform the test suite picked for itself.
export QT_QPA_PLATFORM=xcb
fifo="$work/states"
rm -f "$fifo" && mkfifo "$fifo"
"$app" --demo --pace 0.05 --autorun >"$fifo" &
pid=$!
exec 3<"$fifo"
result=1
while IFS= read -r line <&3; do
  echo "$line"
  case "$line" in
    "zpx-updater: complete")
      import -window root "$shot" && result=0
      kill -TERM "$pid"
      ;;
    "zpx-updater: failed")
      kill -TERM "$pid"
      ;;
  esac
done
wait "$pid"
status=$?
echo "zpx-updater exit status $status"
[ "$status" -eq 0 ] || result=1
exit $result
'
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "$inner" sh "$app" "$shot" "$artifacts"
result=$?
[ $result -eq 0 ] || { echo "demo run did not reach the complete screen cleanly"; exit 1; }
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
size=$(identify -format "%wx%h" "$shot")
[ "$size" = "1024x768" ] || { echo "unexpected screenshot size $size"; exit 1; }
# The window must have drawn something on the black screen.
lit=$(convert "$shot" -colorspace Gray -format "%[fx:mean>0.01?1:0]" info:)
[ "$lit" = "1" ] || { echo "screenshot is blank"; exit 1; }
echo "screenshot: $shot"
