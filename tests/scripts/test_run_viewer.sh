#!/usr/bin/env bash
# What scripts/run-viewer.sh hands to the viewer, checked without a display: a copy of the script runs
# in a tree of its own whose package installer and build are stand-ins, with the real hand-off tool and
# demonstration generator, and a stand-in viewer that records what it was given and which processes it
# was left as the parent of.
#   1. names given relative to the caller's folder reach the viewer as absolute names;
#   2. with --live, the growing set's generator is not a child of the viewer (it would stay a zombie
#      there once it ends), and it is stopped when the viewer closes.
# Usage: test_run_viewer.sh <source dir> <kzeb_hand_off> <kzeb_make_demo>
set -euo pipefail
source_dir=$1 hand_off=$2 make_demo=$3
work=$(mktemp -d)
trap 'pkill -f "$work/cache" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "run-viewer test: FAILED: $*" >&2; exit 1; }

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/build/tools" "$tree/build/app" "$work/caller/sub"
cp "$source_dir/scripts/run-viewer.sh" "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/build.sh"
ln -s "$hand_off" "$tree/build/tools/kzeb_hand_off"
ln -s "$make_demo" "$tree/build/tools/kzeb_make_demo"
cat >"$tree/build/app/kzebviewer" <<'VIEWER'
#!/usr/bin/env bash
grep -a '^Filename=' "$XDG_CONFIG_HOME/KorvanZeb Viewer/com.tavlin.kzebviewer.ini" | cut -d= -f2- >"$RECORD.names"
ps -o pid=,comm= --ppid $$ >"$RECORD.processes"
grep -v -w ps "$RECORD.processes" >"$RECORD.children" || true
VIEWER
chmod +x "$tree/scripts/"*.sh "$tree/build/app/kzebviewer"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" RECORD="$work/record"

# 1. Relative names, from the caller's folder.
(cd "$work/caller" && "$tree/scripts/run-viewer.sh" a.vxr sub/b_cco.vxr /elsewhere/c.vxr)
expected="$work/caller/a.vxr|$work/caller/sub/b_cco.vxr|/elsewhere/c.vxr"
[ "$(cat "$RECORD.names")" = "$expected" ] ||
  fail "handed over \"$(cat "$RECORD.names")\" instead of \"$expected\""
echo "run-viewer test: relative names were handed over as absolute names"

# 2. The growing set.
(cd "$work/caller" && "$tree/scripts/run-viewer.sh" --live)
[ "$(cat "$RECORD.names")" = "$work/cache/kzebviewer/live_left.vxr|$work/cache/kzebviewer/live_right.vxr|$work/cache/kzebviewer/live_bottom.vxr" ] ||
  fail "the live set was not handed over: $(cat "$RECORD.names")"
[ ! -s "$RECORD.children" ] || fail "the viewer was left as the parent of: $(cat "$RECORD.children")"
! pgrep -f "$work/cache/kzebviewer/live" >/dev/null || fail "the generator still runs after the viewer closed"
echo "run-viewer test: the live generator was not the viewer's child and stopped with the viewer"
