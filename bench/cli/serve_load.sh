#!/usr/bin/env bash
# krv68ctl serve polling ten simulated meters (krv68-sim --addr 1-10, replies paced at
# 9600 baud) with five clients holding the live page's event stream open and one fetching
# /metrics and /api/meters every second. Prints serve's CPU time per second of wall time over
# the measured window and its memory (resident now and at its peak), so a change to the
# polling, the board or the server shows in these figures.
#
#   bench/cli/serve_load.sh [BUILD_DIR]    (default: build; SECONDS_MEASURED=30 in the environment)
#
# The event streams are read with curl, as a browser's EventSource reads them: the server's
# side of an open page. A page's first load (the HTML and one history request per meter) is
# fetched once per client before the window.
set -euo pipefail

BUILD=${1:-build}
WINDOW=${SECONDS_MEASURED:-30}
SIM="$BUILD/sim/krv68-sim"
CTL="$BUILD/cli/krv68ctl"
for tool in "$SIM" "$CTL"; do
    [[ -x $tool ]] || { echo "missing $tool: build krv68-sim and krv68ctl first" >&2; exit 2; }
done
command -v curl > /dev/null || { echo "curl is not installed" >&2; exit 2; }

WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

PORT=$(( 20000 + RANDOM % 20000 ))
# The simulator reads commands from its standard input: a pipe held open here, not a process.
mkfifo "$WORK/commands"
exec 3<> "$WORK/commands"
"$SIM" --addr 1-10 --pace --link "$WORK/tty" < "$WORK/commands" > "$WORK/sim.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [[ -e $WORK/tty ]] && break; sleep 0.1; done

"$CTL" --port "$WORK/tty" serve --addr 1-10 --listen "127.0.0.1:$PORT" \
    > "$WORK/serve.out" 2> "$WORK/serve.err" &
SERVE=$!
PIDS+=($SERVE)
URL="http://127.0.0.1:$PORT"
for _ in $(seq 100); do curl -sf "$URL/api/meters" > /dev/null && break; sleep 0.1; done
sleep 3 # every meter read once, identities included

for client in 1 2 3 4 5; do
    curl -sf "$URL/" > /dev/null
    for m in $(seq 10); do curl -sf "$URL/api/meters/$m/history?minutes=10" > /dev/null; done
    curl -sfN "$URL/api/events" > "$WORK/events$client.txt" &
    PIDS+=($!)
done
( while true; do curl -sf "$URL/metrics" > /dev/null; curl -sf "$URL/api/meters" > /dev/null;
  sleep 1; done ) &
PIDS+=($!)

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$SERVE/stat"; }
start_cpu=$(cpu)
start=$(date +%s.%N)
sleep "$WINDOW"
end_cpu=$(cpu)
end=$(date +%s.%N)

rss=$(awk '/VmRSS/ {print $2}' "/proc/$SERVE/status")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$SERVE/status")
threads=$(awk '/Threads/ {print $2}' "/proc/$SERVE/status")
events=$(cat "$WORK"/events*.txt | grep -c '^data: ' || true)
rounds=$(curl -sf "$URL/metrics" | awk '/^krv68_link_readings_total\{meter="1"\}/ {print $2}')
awk -v c0="$start_cpu" -v c1="$end_cpu" -v t0="$start" -v t1="$end" -v hz="$ticks" \
    -v rss="$rss" -v hwm="$hwm" -v th="$threads" -v ev="$events" -v r="$rounds" 'BEGIN {
    wall = t1 - t0
    printf "window            %.1f s\n", wall
    printf "serve CPU         %.1f %% of one core\n", 100 * (c1 - c0) / hz / wall
    printf "resident memory   %.1f MB now, %.1f MB peak\n", rss / 1024, hwm / 1024
    printf "threads           %d\n", th
    printf "events sent       %d to 5 clients (%.1f per client per second)\n", ev, ev / 5 / wall
    printf "meter 1 readings  %d (two blocks a round)\n", r
}'
