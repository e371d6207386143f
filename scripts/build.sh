#!/usr/bin/env bash
# Configures and builds one build tree, or only the named targets of it.
#   scripts/build.sh <build dir> [cmake options...] [--target TARGET...]
# Builds run as many jobs at once as CMAKE_BUILD_PARALLEL_LEVEL says, else one per core.
# Compilations go through ccache where it is installed, so a second build of the same sources (another
# run, a fresh clone) takes its objects from the cache.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--target" ]; do
  options+=("$1"); shift
done
targets=("$@") # empty, or "--target" followed by the targets
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Objects of another clone of the tree are the same objects: paths are hashed relative to it.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "${options[@]}" >/dev/null
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
