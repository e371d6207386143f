#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it on a result set to look at.
#   scripts/run-viewer.sh            the demonstration set (made once, in the user's cache folder)
#   scripts/run-viewer.sh FILE...    the given result sets (up to three names of one set)
#   scripts/run-viewer.sh --live     a demonstration set that keeps growing for about a minute
# Needs an X display. Builds only the viewer and the two tools used here.
set -euo pipefail
# The names are handed to a viewer that starts in the repository: a relative name must be made absolute
# against the folder it was given in, before this script leaves it.
names=()
for name in "$@"; do
  case "$name" in
  /* | --live) names+=("$name") ;;
  *) names+=("$PWD/$name") ;;
  esac
done
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo --target kzebviewer kzeb_make_demo kzeb_hand_off
demo_dir="${XDG_CACHE_HOME:-$HOME/.cache}/kzebviewer"
mkdir -p "$demo_dir"

if [ "${names[0]:-}" = "--live" ]; then
  rm -f "$demo_dir"/live_*
  build/tools/kzeb_make_demo --live 60 "$demo_dir/live" &
  generator=$!
  # The generator is this script's child, not the viewer's: the script reaps it, and stops it when the
  # viewer is closed before the material ends.
  trap 'kill "$generator" 2>/dev/null || true; wait "$generator" 2>/dev/null || true' EXIT
  # The generator writes its first second of material at once; the viewer opens the set after that.
  for _ in $(seq 50); do
    [ -s "$demo_dir/live_bottom.vxr" ] && break
    sleep 0.1
  done
  build/tools/kzeb_hand_off "$demo_dir/live_left.vxr" "$demo_dir/live_right.vxr" "$demo_dir/live_bottom.vxr"
  build/app/kzebviewer
  exit
elif [ ${#names[@]} -gt 0 ]; then
  build/tools/kzeb_hand_off "${names[@]}"
else
  [ -f "$demo_dir/demo_bottom.vxr" ] || build/tools/kzeb_make_demo "$demo_dir/demo"
  build/tools/kzeb_hand_off "$demo_dir/demo_left.vxr" "$demo_dir/demo_right.vxr" "$demo_dir/demo_bottom.vxr"
fi
exec build/app/kzebviewer
