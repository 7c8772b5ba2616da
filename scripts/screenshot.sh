#!/usr/bin/env bash
# Starts the program under Xvfb with the simulated meter, connects, optionally opens a view,
# and saves a screenshot of the screen:  scripts/screenshot.sh OUT.png [VIEW TEXT] [WAIT S]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots/main.png}
view=${2:-}
wait_s=${3:-3}
mkdir -p "$(dirname "$out")"
args=(--simulate --connect)
[ -n "$view" ] && args+=(--open "$view")
xvfb-run -a -s "-screen 0 1000x800x24" bash -c '
  "$0" "${@:3}" &
  pid=$!
  sleep "$2"
  import -window root "$1"
  kill $pid
' build/src/shell/krv68 "$out" "$wait_s" "${args[@]}"
echo "saved $out"
