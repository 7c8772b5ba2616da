#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the simulated meter.
# Extra arguments go to the program (for example --select-mode).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build >/dev/null
exec build/src/shell/krv68 --simulate "$@"
