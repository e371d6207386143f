#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from the layout of .clang-format; with --fix, reformats them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format >/dev/null
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format lays them out"
fi
