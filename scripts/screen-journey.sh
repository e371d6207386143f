#!/usr/bin/env bash
# A short journey of the real viewer program on a real X server (Xvfb) with a window manager (openbox),
# driven and checked from outside as a user would: pointer and keys through xdotool, the window's size
# and place through xwininfo and wmctrl, a window's opacity through xprop, and what is on screen through
# screenshots of regions of the window. Three single-stream demonstration sets are handed over; then
#   1. a drag of the scroll bar's thumb: the thumb (the current frame) follows the pointer step by step;
#   2. a replay stopped during its end-of-pass pause: nothing plays on, without any further input;
#   3. a one-second replay stopped by Ctrl+R or by Space: the graph shows the frame it stopped on;
#   4. maximise and restore: the right-hand buttons of the button row stay inside the window, and the
#      window looks as before (button row, strip, scroll bar and left column in their places);
#   5. a resize to 400 x 400 and back: the window looks as before;
#   6. a set opened through File > Open while the third tab is shown is the set shown afterwards;
#   7. Help > About, opened by keyboard, fades in to fully opaque while the pointer rests (read with xprop);
#   8. Alt+F4 closes the program cleanly (exit status 0, no sanitizer report).
# Every check waits for its condition with a generous limit, so a loaded machine only makes it slower.
# Usage: scripts/screen-journey.sh <build dir of the viewer> <build dir of the tools>
set -euo pipefail
cd "$(dirname "$0")/.."
viewer_build=$(realpath "$1")
tools_build=$(realpath "$2")
scripts/install-deps.sh xvfb xauth xdotool openbox x11-utils imagemagick wmctrl >/dev/null

work=$(mktemp -d)
pids=()
finish() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT

started=$SECONDS
step() { echo "screen journey: $* ($((SECONDS - started)) s)"; }

# Keeps what shows the failure (a screenshot, the program's output) and stops.
fail() {
  local kept
  kept=$(mktemp -d "${TMPDIR:-/tmp}/screen-journey-failure.XXXXXX")
  import -silent -window root "$kept/screen.png" 2>/dev/null || true
  cp "$work/viewer.log" "$kept/" 2>/dev/null || true
  echo "screen journey: FAILED: $* (screenshot and program output in $kept)" >&2
  exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what (waited $limit s)"
    sleep 0.1
  done
}

# --- The X server, the window manager and the sets -------------------------------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
display_known() { [ -s "$work/display" ]; }
wait_for 30 "the X server starts" display_known
DISPLAY=":$(cat "$work/display")"
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 30 "the window manager starts" window_manager_runs

export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$work/sets"
"$tools_build/tools/kzeb_make_demo" --single "$work/sets/demo"
for extension in vxr vxp vxm; do
  cp "$work/sets/demo.$extension" "$work/sets/other.$extension"
done
# Three tabs, each a single-stream set of its own (the same file three times).
"$tools_build/tools/kzeb_hand_off" "$work/sets/demo.vxr" "$work/sets/demo.vxr" "$work/sets/demo.vxr"
step "demonstration sets written and handed over"

# The open dialog starts in the program's folder: the set to open is typed by its name alone.
(cd "$work/sets" && exec env QT_QPA_PLATFORM=xcb "$viewer_build/app/kzebviewer") >"$work/viewer.log" 2>&1 &
viewer=$!
pids+=("$viewer")
win=""
find_window() { win=$(xdotool search --onlyvisible --name '^KorvanZeb Viewer' 2>/dev/null | head -n 1); [ -n "$win" ]; }
wait_for 60 "the main window appears" find_window
xdotool windowactivate --sync "$win"

# --- Looking at the window from outside ------------------------------------------------------------
# The window's client area (the X window of the program, menu bar included): win_w x win_h.
win_w=0
win_h=0
read_geometry() {
  eval "$(xwininfo -id "$win" | awk '/Width:/ {print "win_w=" $2} /Height:/ {print "win_h=" $2}')"
}
# grab X Y W H: a digest of the pixels of a region of the window.
grab() { import -silent -window "$win" -crop "${3}x${4}+${1}+${2}" +repage -depth 8 rgb:- | md5sum | cut -c1-32; }
# row X Y W: "x #RRGGBB" for each pixel of a row of the window.
row() {
  import -silent -window "$win" -crop "${3}x1+${1}+${2}" +repage -depth 8 txt:- |
    awk -v x0="$1" 'NR > 1 { split($1, p, ","); print x0 + p[1], $3 }'
}
park_pointer() { read_geometry; xdotool mousemove --window "$win" $((win_w - 60)) $((win_h - 8)); }

# The layout's anchors put these at fixed distances from the window's left and bottom edges: the button
# row (390, h - 158, w - 400 wide, 24 high), the strip (390, h - 133, 88 high) and the scroll bar's
# panel (416, h - 48, w - 446 wide, 24 high) with the caution buttons left and the failure buttons right.
whole_window() { read_geometry; grab 0 0 "$win_w" "$win_h"; }
strip() { read_geometry; grab 390 $((win_h - 133)) $((win_w - 400)) 88; }
right_hand_buttons() { read_geometry; grab $((win_w - 72)) $((win_h - 158)) 62 24; }
# The middle of the thumb: its silver inside on the scroll bar's middle row; empty when not found.
thumb_centre() {
  read_geometry
  row 416 $((win_h - 37)) $((win_w - 446)) |
    awk '$2 == "#C0C0C0" { if (!n) first = $1; n++ } END { if (n) print first + int(n / 2) }'
}
thumb_near() { # thumb_near X
  local centre
  centre=$(thumb_centre)
  [ -n "$centre" ] && ((centre >= $1 - 3 && centre <= $1 + 3))
}
size_is() { read_geometry; [ "$win_w" -eq "$1" ] && [ "$win_h" -eq "$2" ]; }
larger_than() { read_geometry; [ "$win_w" -gt "$1" ] && [ "$win_h" -gt "$2" ]; }
region_is() { [ "$("$1")" = "$2" ]; } # region_is FUNCTION DIGEST

# The tab strip lies below the menu bar, whose height follows from the large picture's frame: its top
# border is the first black row of the left column, 8 pixels below the menu bar.
menu_height=""
find_menu_height() {
  menu_height=$(import -silent -window "$win" -crop 1x80+370+0 +repage -depth 8 txt:- |
    awk 'NR > 1 && $3 == "#000000" { split($1, p, ","); print p[2] - 8; exit }')
  [ -n "$menu_height" ]
}
wait_for 30 "the large picture's frame is drawn" find_menu_height
# Loaded: the tab strip shows the three tabs' captions, and the strip the first set's timecodes.
tabs_shown() { row 390 $((menu_height + 8)) 200 | grep -q '#000000'; }
wait_for 90 "the handed-over sets are loaded" tabs_shown
timecodes_shown() { read_geometry; row 390 $((win_h - 126)) $((win_w - 400)) | grep -q '#000000'; }
wait_for 30 "the strip shows the first set" timecodes_shown
park_pointer
start_strip=$(strip)
step "the viewer shows the handed-over sets"

# --- 1. The thumb follows the pointer --------------------------------------------------------------
wait_for 10 "the thumb is found" thumb_near $((416 + 7))
read_geometry
thumb_row=$((win_h - 37))
track=$((win_w - 446 - 15)) # the pointer's range on the bar
xdotool mousemove --window "$win" $((416 + 7)) "$thumb_row" mousedown 1
for percent in 20 40 60 80; do
  x=$((416 + 7 + track * percent / 100))
  xdotool mousemove --window "$win" "$x" "$thumb_row"
  wait_for 20 "the thumb follows the pointer to $percent %" thumb_near "$x"
done
# Beyond the bar's end: the last frame.
xdotool mousemove --window "$win" $((win_w - 12)) "$thumb_row"
wait_for 20 "the thumb follows the pointer to the last frame" thumb_near $((win_w - 39))
xdotool mouseup 1
park_pointer
step "1. the thumb followed the pointer in five steps"

# --- 2. A stop during the end-of-pass pause -----------------------------------------------------------
# On the last frame a whole-set replay (Space) starts with the 750 ms pause at the end of its pass; the
# second Space, 300 ms later, stops it during that pause. Had the stop been lost, the replay would go on
# from frame 0 and the strip would change with every frame.
unchanged_for() { # unchanged_for SECONDS FUNCTION DIGEST
  local until=$((SECONDS + $1))
  while ((SECONDS < until)); do
    [ "$("$2")" = "$3" ] || return 1
  done
}
for attempt in 1 2 3; do
  last_frame=$(strip)
  xdotool key space sleep 0.3 key space
  unchanged_for 4 strip "$last_frame" ||
    fail "a replay stopped during its end-of-pass pause played on (attempt $attempt)"
done
# The same key alone: the replay plays on from frame 0 after its pause (so the keys above did arrive),
# and stops at the next press.
last_frame=$(strip)
xdotool key space
strip_changed() { [ "$(strip)" != "$last_frame" ]; }
wait_for 20 "a replay started on the last frame plays on after its pause" strip_changed
xdotool key space
still_for_a_second() {
  local before
  before=$(strip)
  sleep 1
  [ "$(strip)" = "$before" ]
}
wait_for 20 "the replay stops at the second press" still_for_a_second
step "2. three replays stopped during their end-of-pass pause played nothing further"

# --- 3. The graph after a one-second replay's stop -----------------------------------------------------
# The graph panel: 390 from the left, 20 below the tab strip's top, down to the button row.
graph() { read_geometry; grab 390 $((menu_height + 20)) $((win_w - 400)) $((win_h - menu_height - 177)); }
strip_is_not() { [ "$(strip)" != "$1" ]; }
# While the one-second replay (Ctrl+R) plays, the graph stays on the frame it started from; once the
# replay is stopped, the graph must show the frame it stopped on, as a step right and back (Right, Left)
# paints it. The replays run around the first failure, so a second's frames lie on both sides of it.
before_failure=$(strip)
xdotool key ctrl+Right
wait_for 20 "the first failure is shown" strip_is_not "$before_failure"
for stop_key in ctrl+r space; do
  # A stop on the very frame the replay started from would show the right graph even unpainted: again.
  for attempt in 1 2 3; do
    replay_start=$(strip)
    xdotool key ctrl+r
    wait_for 20 "a one-second replay moves the frame" strip_is_not "$replay_start"
    xdotool key "$stop_key"
    wait_for 20 "the one-second replay stops at $stop_key" still_for_a_second
    stopped_strip=$(strip)
    [ "$stopped_strip" = "$replay_start" ] || break
  done
  stopped_graph=$(graph)
  xdotool key Right
  wait_for 20 "a step right after the one-second replay" strip_is_not "$stopped_strip"
  xdotool key Left
  wait_for 20 "a step back after the one-second replay" region_is strip "$stopped_strip"
  wait_for 20 "the graph shows the frame a one-second replay stopped by $stop_key left" \
    region_is graph "$stopped_graph"
done
step "3. one-second replays stopped by Ctrl+R and by Space left the graph on the frame they stopped on"

# --- 4. Maximise and restore -------------------------------------------------------------------------
read_geometry
start_w=$win_w
start_h=$win_h
start_window=$(whole_window)
start_buttons=$(right_hand_buttons)
wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
wait_for 30 "the window is maximised" larger_than 1200 900
park_pointer
wait_for 30 "the right-hand buttons keep their distance to the maximised window's right edge" \
  region_is right_hand_buttons "$start_buttons"
wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
wait_for 30 "the window returns to its size" size_is "$start_w" "$start_h"
park_pointer
wait_for 30 "the window looks as before it was maximised" region_is whole_window "$start_window"
step "4. maximised and restored: the right-hand buttons stayed inside, the window looks as before"

# --- 5. Down to 400 x 400 and back ----------------------------------------------------------------------
xdotool windowsize "$win" 400 400
wait_for 30 "the window is 400 x 400" size_is 400 400
xdotool windowsize "$win" "$start_w" "$start_h"
wait_for 30 "the window returns to its size" size_is "$start_w" "$start_h"
park_pointer
wait_for 30 "the window looks as before it was made 400 x 400" region_is whole_window "$start_window"
step "5. resized to 400 x 400 and back: the window looks as before"

# --- 6. A set opened while the third tab is shown ------------------------------------------------------
tab_bar() { grab 390 "$menu_height" 200 12; }
tabs_before=$(tab_bar)
# Tabs of single-stream sets are 56 pixels wide: the third one's middle is 390 + 2 * 56 + 28.
xdotool mousemove --window "$win" $((390 + 2 * 56 + 28)) $((menu_height + 8)) click 1
park_pointer
tab_changed() { [ "$(tab_bar)" != "$tabs_before" ]; }
wait_for 20 "the third tab is selected" tab_changed
xdotool key ctrl+o
dialog=""
find_dialog() { dialog=$(xdotool search --onlyvisible --name '^View Result$' 2>/dev/null | head -n 1); [ -n "$dialog" ]; }
wait_for 30 "the open dialog appears" find_dialog
xdotool windowactivate --sync "$dialog"
xdotool type --delay 20 "other.vxr"
xdotool key Return
dialog_closed() { ! find_dialog; }
wait_for 30 "the open dialog closes" dialog_closed
# The opened set is a copy of the first one, shown on its first frame as the first one was at start.
wait_for 60 "the set opened while the third tab was shown is shown" region_is strip "$start_strip"
step "6. the set opened while the third tab was shown is shown"

# --- 7. The About box fades in fully ----------------------------------------------------------------
# The pointer rests outside the box, so no pointer event reaches the program while the box fades in: it
# must end fully opaque all the same (its opacity property at 0xffffffff, or removed), as it is read 2 s
# after it opened, without any further input.
xdotool windowactivate --sync "$win"
park_pointer
about=""
find_about() { about=$(xdotool search --onlyvisible --name '^About$' 2>/dev/null | head -n 1); [ -n "$about" ]; }
xdotool key alt+h a
wait_for 30 "the About box appears" find_about
about_opaque() {
  local opacity
  opacity=$(xprop -id "$about" _NET_WM_WINDOW_OPACITY) || return 1
  [[ $opacity == *"= 4294967295" || $opacity == *"not found"* ]]
}
sleep 2
wait_for 20 "the About box is fully opaque with the pointer at rest" about_opaque
xdotool key Escape
about_closed() { ! find_about; }
wait_for 30 "the About box closes" about_closed
step "7. the About box faded in to fully opaque with the pointer at rest"

# --- 8. Close ----------------------------------------------------------------------------------------
xdotool windowactivate --sync "$win" key alt+F4
viewer_ended() { ! kill -0 "$viewer" 2>/dev/null; }
wait_for 60 "the program ends after Alt+F4" viewer_ended
status=0
wait "$viewer" || status=$?
if [ "$status" -ne 0 ] || grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$work/viewer.log"; then
  cat "$work/viewer.log"
  fail "the program ended with status $status or a sanitizer report"
fi
step "8. closed cleanly; the journey passed"
