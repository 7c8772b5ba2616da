#!/usr/bin/env bash
# Builds the core, its unit tests and krv68ctl.exe for Windows with mingw-w64 and runs them
# under Wine: the unit tests (ctest), the serial port against the simulated meter on a COM
# port of a private Wine prefix, and krv68ctl.exe end to end. The simulator is the Linux one:
#   scripts/windows-test.sh [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR]
# Any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
win_build=${2:-build-win}

sim="$linux_build/sim/krv68-sim"
if [ ! -x "$sim" ]; then
  echo "windows-test: $sim is missing: build the Linux tree first" >&2
  exit 1
fi
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wine" ] || { echo "windows-test: wine64 is not installed (scripts/setup.sh)" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
scripts/build.sh "$win_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DKRV68_GUI=OFF -DKRV68_BENCH=OFF "${launcher[@]}"

# A prefix of our own, made once per build tree; no dialogs, no Mono or Gecko installers.
export WINEPREFIX="$PWD/$win_build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export DISPLAY=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating the Wine prefix $WINEPREFIX"
  timeout 300 "$wine" wineboot --init >"$win_build/wineboot.log" 2>&1 || {
    tail -n 20 "$win_build/wineboot.log"
    exit 1
  }
fi

sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT

echo "== Windows unit tests under Wine"
(cd "$win_build" && ctest --output-on-failure --timeout 300)

# The simulated meter, reached from Windows programs as COM5.
com_link="$WINEPREFIX/dosdevices/com5"
rm -f "$com_link"
"$sim" --link "$com_link" >"$win_build/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
  [ -L "$com_link" ] && break
  sleep 0.1
done
[ -L "$com_link" ] || { echo "windows-test: the simulator did not start" >&2; cat "$win_build/sim.log"; exit 1; }

echo "== SerialPort under Wine against the simulated meter"
KRV68_TEST_PORT=COM5 KRV68_TEST_MISSING_PORT=COM77 \
  timeout 300 "$wine" "$win_build/tests/comm/comm_serial_port_win_test.exe"

echo "== krv68ctl.exe against the simulated meter"
ctl() { timeout 120 "$wine" "$win_build/cli/krv68ctl.exe" "$@" | tr -d '\r'; }
fail() { echo "krv68ctl.exe: $*" >&2; exit 1; }
expect_line() { # OUTPUT LINE
  grep -qxF -- "$2" <<<"$1" || fail "expected the line '$2' in:"$'\n'"$1"
}

version=$(ctl --version)
expected_version=$(sed -n 's/^project(KRV68 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$version" = "$expected_version" ] || fail "--version printed '$version', not '$expected_version'"

out=$(ctl --port COM5 read measure) || fail "read measure failed"
expect_line "$out" "Va 230.00V"
expect_line "$out" "Ia 5.000A"

out=$(ctl --port COM5 set system ct=50) || fail "set system ct=50 failed"
expect_line "$out" "ct=50"
out=$(ctl --port COM5 read system) || fail "read system failed"
expect_line "$out" "ct=50"
out=$(ctl --port COM5 read measure) || fail "read measure after the CT change failed"
expect_line "$out" "Ia 250.000A"

set +e
out=$(timeout 120 "$wine" "$win_build/cli/krv68ctl.exe" --port COM77 read system 2>&1 | tr -d '\r')
code=${PIPESTATUS[0]}
set -e
[ "$code" = 1 ] || fail "a missing port exited $code, not 1"
expect_line "$out" "krv68ctl: can't open COM77: The port does not exist. Check that the adapter is plugged in."

echo "Windows tests passed."
