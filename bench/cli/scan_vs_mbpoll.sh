#!/usr/bin/env bash
# A bus scan of addresses 1-247 at 9600 baud, ten meters on the line (a simulated bus paced at
# 9600 baud on a pseudo-terminal), with krv68ctl's default window and with mbpoll, in turn:
#
#   bench/cli/scan_vs_mbpoll.sh [BUILD_DIR]      (RUNS=3 in the environment)
#
# krv68ctl scan       its default window, counted once the request has left the line
# mbpoll -a 1:247     the link test's read (10 registers from 0) once per address, with a
#                     50 ms time-out (mbpoll's starts when it writes the request)
# Printed: each run's seconds and the meters found, then the medians.
set -euo pipefail

BUILD=${1:-build}
RUNS=${RUNS:-3}
SIM="$BUILD/sim/krv68-sim"
CTL="$BUILD/cli/krv68ctl"
for tool in "$SIM" "$CTL"; do
    [[ -x $tool ]] || { echo "missing $tool: build krv68-sim and krv68ctl first" >&2; exit 2; }
done
command -v mbpoll > /dev/null || { echo "mbpoll is not installed" >&2; exit 2; }

WORK=$(mktemp -d)
SIM_PID=
cleanup() {
    [[ -n $SIM_PID ]] && kill "$SIM_PID" 2> /dev/null && wait "$SIM_PID" 2> /dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

METERS=1,17,40,63,99,128,150,188,211,247
"$SIM" --pace --addr "$METERS" > "$WORK/sim.out" &
SIM_PID=$!
for _ in $(seq 50); do [[ -s $WORK/sim.out ]] && break; sleep 0.1; done
PTY=$(head -1 "$WORK/sim.out")

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$WORK/ctl.s"
: > "$WORK/mbpoll.s"
for run in $(seq "$RUNS"); do
    t0=$(now_ms)
    found=$("$CTL" --port "$PTY" scan | grep -c '^device' || true)
    s=$(awk -v ms=$(( $(now_ms) - t0 )) 'BEGIN { printf "%.2f", ms / 1000 }')
    echo "$s" >> "$WORK/ctl.s"
    echo "run $run  krv68ctl scan   ${s} s  $found/10 meters"
    t0=$(now_ms)
    found=$(mbpoll -m rtu -b 9600 -P none -a 1:247 -t 4 -r 1 -c 10 -1 -o 0.05 "$PTY" 2> /dev/null |
            grep -c '^\[1\]' || true)
    s=$(awk -v ms=$(( $(now_ms) - t0 )) 'BEGIN { printf "%.2f", ms / 1000 }')
    echo "$s" >> "$WORK/mbpoll.s"
    echo "run $run  mbpoll 1:247    ${s} s  $found/10 meters"
done
echo "median   krv68ctl scan $(median < "$WORK/ctl.s") s   mbpoll $(median < "$WORK/mbpoll.s") s"
