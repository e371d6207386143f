#!/usr/bin/env bash
# Installs the Debian 12 packages the viewer and its tests need, skipping those already present.
# Usage: scripts/install-deps.sh [extra packages...]
# libgettextpo-dev is for the tests only: GNU's .po reader, which they hold the program's own against.
# xdg-utils gives xdg-open, the program through which Help > Open Help hands its page to the desktop.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libjpeg62-turbo-dev zlib1g-dev
          libgettextpo-dev libgtest-dev libgmock-dev libbenchmark-dev ccache fonts-dejavu-core fonts-liberation2
          fonts-noto-cjk xdg-utils "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
