#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the
# address + undefined sanitizer build, the Windows build under Wine, the Debian package,
# and a short run of each fuzzer. KRV68_WINDOWS=0 leaves the Windows build out. The Windows
# program's stage (installer and GUI under Wine) runs only once Qt for Windows is built
# (scripts/qt-windows.sh, about an hour) or with KRV68_WINDOWS_GUI=1, which builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

if [ "${KRV68_WINDOWS:-1}" != 0 ]; then
  scripts/windows-test.sh build build-win
  if scripts/qt-windows.sh --check || [ "${KRV68_WINDOWS_GUI:-0}" = 1 ]; then
    scripts/windows-gui-test.sh build build-win-gui
  else
    echo "Windows GUI stage skipped: no Qt for Windows yet (scripts/qt-windows.sh, or KRV68_WINDOWS_GUI=1)"
  fi
fi
scripts/package-test.sh build

scripts/build.sh build-asan -DKRV68_SANITIZE=ON -DKRV68_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

CXX=clang++ scripts/build.sh build-fuzz -DKRV68_FUZZ=ON -DKRV68_GUI=OFF -DKRV68_TESTS=OFF -DKRV68_BENCH=OFF
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="build-fuzz/corpus-$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "fuzz/seeds/$name" ] && dirs+=("fuzz/seeds/$name")
  echo "fuzzing $name"
  if ! "$f" -max_total_time=20 -print_final_stats=0 -artifact_prefix=build-fuzz/ "${dirs[@]}" \
      >"build-fuzz/$name.log" 2>&1; then
    tail -n 40 "build-fuzz/$name.log"
    exit 1
  fi
  grep -E '^Done ' "build-fuzz/$name.log" || tail -n 3 "build-fuzz/$name.log"
done
echo "All tests passed."
