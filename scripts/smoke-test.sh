#!/usr/bin/env bash
# Starts the real viewer program on a real X server (Xvfb) with a handed-over demonstration set, types a
# few navigation keys and closes it with Alt+F4 (the Exit item's key). Fails on a non-zero exit status
# or any sanitizer report. Usage: scripts/smoke-test.sh <build dir of the viewer> <build dir of the tools>
set -euo pipefail
cd "$(dirname "$0")/.."
viewer_build=$1
tools_build=$2
scripts/install-deps.sh xvfb xauth xdotool >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
"$tools_build/tools/kzeb_make_demo" "$work/demo"
"$tools_build/tools/kzeb_hand_off" "$work/demo_left.vxr" "$work/demo_right.vxr" "$work/demo_bottom.vxr"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
"$viewer_build/app/kzebviewer" 2>"$work/viewer.log" &
viewer=\$!
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "KorvanZeb Viewer" | head -n 1)
# The hand-off list is opened by a timer after start-up; give the three streams time to load.
sleep 8
xdotool windowfocus --sync "\$window"
xdotool key ctrl+Right
sleep 0.5
xdotool key Prior
sleep 0.5
xdotool key Right
sleep 0.5
xdotool key alt+F4
timeout 60 tail --pid=\$viewer -f /dev/null
wait \$viewer
SESSION
status=0
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/session.sh" || status=$?
if [ "$status" -ne 0 ] || grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$work/viewer.log"; then
  cat "$work/viewer.log"
  echo "smoke test: the viewer failed (exit status $status)"
  exit 1
fi
echo "smoke test: the viewer started, navigated and closed cleanly"
