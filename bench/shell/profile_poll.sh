#!/usr/bin/env bash
# Instructions per poll of the real-time view, counted by callgrind (repeatable on a loaded
# machine, unlike CPU time): krv68 connects to a simulated meter (paced at 9600 baud, krv68-sim
# on a pseudo-terminal), opens Real-time measuring, and after WARM seconds callgrind counts the
# user-interface thread for SPAN seconds.
#
#   xvfb-run -a bench/shell/profile_poll.sh [BUILD_DIR] [OUT]    (WARM=25, SPAN=30)
#
# Prints the instructions per poll and the costliest functions (inclusive); OUT keeps the
# profile for callgrind_annotate or kcachegrind.
set -euo pipefail

BUILD=$(cd "${1:-build}" && pwd)
OUT=${2:-$(mktemp -d)/poll.cg}
WARM=${WARM:-25}
SPAN=${SPAN:-30}
command -v valgrind > /dev/null || { echo "valgrind is not installed" >&2; exit 2; }
[[ -n ${DISPLAY:-} ]] || { echo "no X display: run it under xvfb-run -a" >&2; exit 2; }

WORK=$(mktemp -d)
SIM_PID=
APP_PID=
cleanup() {
    # Under valgrind the program may take a while to end: it is not waited for long.
    [[ -n $APP_PID ]] && kill "$APP_PID" 2> /dev/null && sleep 2 && kill -KILL "$APP_PID" 2> /dev/null
    [[ -n $SIM_PID ]] && kill "$SIM_PID" 2> /dev/null && wait "$SIM_PID" 2> /dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$BUILD/sim/krv68-sim" --pace > "$WORK/sim.out" &
SIM_PID=$!
for _ in $(seq 50); do [[ -s $WORK/sim.out ]] && break; sleep 0.1; done
PTY=$(head -1 "$WORK/sim.out")

QT_QPA_PLATFORM=xcb valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes \
    --callgrind-out-file="$OUT" "$BUILD/src/shell/krv68" --port "$PTY" --connect \
    --open "Real-time measuring" > "$WORK/app.log" 2>&1 &
APP_PID=$!
sleep "$WARM"
callgrind_control -i on "$APP_PID" > /dev/null
sleep "$SPAN"
callgrind_control -d "$APP_PID" > /dev/null
sleep 2
MAIN=$(ls -1 "$OUT"-01 2> /dev/null || true)
[[ -n $MAIN ]] || { echo "no profile of the main thread" >&2; exit 1; }
total=$(callgrind_annotate "$MAIN" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
polls=$(callgrind_annotate --inclusive=yes --tree=calling "$MAIN" |
        grep -oE 'CMeasuresForm::OnTimer1\(\) \([0-9]+x\)' | head -1 | grep -oE '[0-9]+x' | tr -d x || true)
polls=${polls:-0}
echo "instructions in the user-interface thread: $total over $SPAN s"
[[ $polls -gt 0 ]] && echo "per poll: $(( total / polls )) ($polls polls)"
callgrind_annotate --inclusive=yes "$MAIN" | grep -E '^ *[0-9,]+ \(' | head -40 || true
echo "profile: $MAIN"
