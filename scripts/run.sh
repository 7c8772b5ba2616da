#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts it with the simulated meter (real
# serial ports are listed too). Extra arguments go to the program (for example --select-mode).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja >/dev/null
fi
cmake --build build --target krv68
exec build/src/shell/krv68 --simulate "$@"
