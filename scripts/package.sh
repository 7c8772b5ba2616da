#!/usr/bin/env bash
# Builds the Debian package of the tool with CPack: scripts/package.sh [BUILD_DIR]
# A new BUILD_DIR (default build-package) is configured as a release build without tests;
# an existing one is used as it is. Prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
if [ ! -f "$dir/build.ninja" ]; then
  scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DKRV68_TESTS=OFF -DKRV68_BENCH=OFF >&2
else
  cmake --build "$dir" >&2
fi
rm -f "$dir"/krv68_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$PWD/$dir"/krv68_*.deb
