#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh <build dir> [cmake options...]
# Compilations go through ccache where it is installed, so a second build of the same sources (another
# run, a fresh clone) takes its objects from the cache.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Objects of another clone of the tree are the same objects: paths are hashed relative to it.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
