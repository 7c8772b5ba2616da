#!/usr/bin/env bash
# Reads the 51-register measurement block N times (default 50) from a simulated meter that
# paces its replies at 9600 baud, with krv68ctl and with mbpoll, and compares each run's
# elapsed time with the time the bytes need on the wire (8-byte request + 107-byte reply,
# 10 bits per byte, per read). The simulator paces its replies only (a request reaches it as
# soon as it is written), so the figures are also given against the reply's wire time alone.
#
#   bench/cli/read_vs_mbpoll.sh [BUILD_DIR]     (default: build; N=50 in the environment)
#
# Runs compared:
#   krv68ctl watch   one process, watch measure --interval 0 --count N
#   krv68ctl read    N processes of read measure (start-up, port set-up and one read each)
#   mbpoll -1        N processes of mbpoll -1 (the same per process)
#   mbpoll -l 11     one mbpoll process polling every 11 ms (its shortest rate), stopped after N
set -euo pipefail

BUILD=${1:-build}
N=${N:-50}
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

"$SIM" --pace > "$WORK/sim.out" &
SIM_PID=$!
for _ in $(seq 50); do [[ -s $WORK/sim.out ]] && break; sleep 0.1; done
PTY=$(head -1 "$WORK/sim.out")
MBPOLL=(mbpoll -m rtu -b 9600 -P none -a 1 -t 4 -r 1 -c 51)

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
WIRE_MS=$(( N * (8 + 107) * 10 * 1000 / 9600 ))
REPLY_MS=$(( N * 107 * 10 * 1000 / 9600 ))

report() { # name elapsed_ms reads_ok
    awk -v name="$1" -v ms="$2" -v ok="$3" -v n="$N" -v wire="$WIRE_MS" -v reply="$REPLY_MS" \
        'BEGIN { printf "%-16s %3d/%d reads %6d ms %6.1f ms/read  wire %5.1f %%  reply wire %5.1f %%\n",
                        name, ok, n, ms, ms / n, 100 * wire / ms, 100 * reply / ms }'
}

t0=$(now_ms)
ok=$("$CTL" --port "$PTY" watch measure --interval 0 --count "$N" | grep -c ' Va ' || true)
report "krv68ctl watch" $(( $(now_ms) - t0 )) "$ok"

ok=0
t0=$(now_ms)
for _ in $(seq "$N"); do
    "$CTL" --port "$PTY" read measure > "$WORK/one" && ok=$(( ok + 1 ))
done
report "krv68ctl read" $(( $(now_ms) - t0 )) "$ok"

ok=0
t0=$(now_ms)
for _ in $(seq "$N"); do
    "${MBPOLL[@]}" -1 "$PTY" > "$WORK/one" && grep -q '^\[51\]:' "$WORK/one" && ok=$(( ok + 1 ))
done
report "mbpoll -1" $(( $(now_ms) - t0 )) "$ok"

ok=0
t0=$(now_ms)
exec 3< <(exec "${MBPOLL[@]}" -l 11 "$PTY")
MBPOLL_PID=$!
while read -r line <&3; do
    if [[ $line == "[51]:"* ]]; then
        ok=$(( ok + 1 ))
        (( ok >= N )) && break
    fi
done
report "mbpoll -l 11" $(( $(now_ms) - t0 )) "$ok"
kill "$MBPOLL_PID" 2> /dev/null || true
exec 3<&-

awk -v n="$N" -v wire="$WIRE_MS" -v reply="$REPLY_MS" 'BEGIN {
    printf "wire time        %d reads  %6d ms %6.1f ms/read (9600 baud, 8 + 107 bytes x 10 bits)\n",
           n, wire, wire / n
    printf "reply wire time  %d reads  %6d ms %6.1f ms/read (107 bytes x 10 bits)\n",
           n, reply, reply / n }'
