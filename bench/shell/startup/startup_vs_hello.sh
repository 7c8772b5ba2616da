#!/usr/bin/env bash
# Start-up and resident memory of the main window against the anchor, a bare Qt 6 QMainWindow
# built here (Hello.cpp), side by side in one run:
#
#   xvfb-run -a bench/shell/startup/startup_vs_hello.sh [BUILD_DIR]
#       (RUNS=10 pairs, POLL_SECONDS=60 in the environment; BUILD_DIR defaults to build)
#
# start   exec to the first mapped top-level window: krv68 (no arguments) and the hello, in
#         turn, RUNS times each; the medians and the median of the pairs' ratios.
# memory  resident set after POLL_SECONDS: krv68 polling the real-time view of a simulated
#         meter (paced at 9600 baud, krv68-sim on a pseudo-terminal) against the hello left
#         open as long; also krv68's CPU over that span as a share of one core.
# Settings are kept in a temporary home, so the run leaves the operator's own untouched.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${RUNS:-10}
POLL_SECONDS=${POLL_SECONDS:-60}
APP="$BUILD/src/shell/krv68"
SIM="$BUILD/sim/krv68-sim"
for tool in "$APP" "$SIM"; do
    [[ -x $tool ]] || { echo "missing $tool: build krv68 and krv68-sim first" >&2; exit 2; }
done
[[ -n ${DISPLAY:-} ]] || { echo "no X display: run it under xvfb-run -a" >&2; exit 2; }

WORK=$(mktemp -d)
SIM_PID=
cleanup() {
    [[ -n $SIM_PID ]] && kill "$SIM_PID" 2> /dev/null && wait "$SIM_PID" 2> /dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

cc -O2 -o "$WORK/map-watch" "$HERE/MapWatch.c" -lX11
# shellcheck disable=SC2046
c++ -O2 -fPIC -std=c++17 -o "$WORK/hello" "$HERE/Hello.cpp" $(pkg-config --cflags --libs Qt6Widgets)

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$WORK/app.ms"
: > "$WORK/hello.ms"
: > "$WORK/ratio"
"$WORK/map-watch" 0 "$WORK/hello" > /dev/null  # warm-up: fonts and libraries in the cache
"$WORK/map-watch" 0 "$APP" > /dev/null
for _ in $(seq "$RUNS"); do
    a=$("$WORK/map-watch" 0 "$APP" | cut -d' ' -f1)
    h=$("$WORK/map-watch" 0 "$WORK/hello" | cut -d' ' -f1)
    echo "$a" >> "$WORK/app.ms"
    echo "$h" >> "$WORK/hello.ms"
    awk -v a="$a" -v h="$h" 'BEGIN { print a / h }' >> "$WORK/ratio"
done
printf 'start   krv68 %6.1f ms   hello %6.1f ms   ratio %.2f   (medians of %d)\n' \
    "$(median < "$WORK/app.ms")" "$(median < "$WORK/hello.ms")" "$(median < "$WORK/ratio")" "$RUNS"

"$SIM" --pace > "$WORK/sim.out" &
SIM_PID=$!
for _ in $(seq 50); do [[ -s $WORK/sim.out ]] && break; sleep 0.1; done
PTY=$(head -1 "$WORK/sim.out")
read -r _ app_kib app_cpu < <("$WORK/map-watch" "$POLL_SECONDS" "$APP" --port "$PTY" --connect \
    --open "Real-time measuring")
read -r _ hello_kib _ < <("$WORK/map-watch" "$POLL_SECONDS" "$WORK/hello")
awk -v a="$app_kib" -v h="$hello_kib" -v c="$app_cpu" -v s="$POLL_SECONDS" 'BEGIN {
    printf "memory  krv68 %6.1f MB   hello %6.1f MB   ratio %.2f   (after %d s; krv68 polling)\n",
           a / 1024, h / 1024, a / h, s
    printf "cpu     krv68 %.0f ms over start-up and %d s of polling\n", c, s }'
