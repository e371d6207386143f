#!/usr/bin/env bash
# Installs what is missing, builds everything (viewer, tests, benchmarks) and runs every test: the
# headless tests, then the journey of the real program on a real X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
scripts/screen-journey.sh build build
