#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64) from Debian's own Qt sources, with only what krv68.exe
# uses: Core, Gui, Widgets, Svg, the windows platform plugin, the SVG icon engine and image
# format. QCustomPlot (Debian's source) is built into the same prefix. The host's Qt provides
# moc, rcc and uic (QT_HOST_PATH=/usr), so the host Qt and the sources must be the same version.
#   scripts/qt-windows.sh            installs into ${KRV68_QT_WIN:-$HOME/.cache/krv68/qt-6.4.2-mingw}
#   scripts/qt-windows.sh --check    exits 0 when that Qt is ready, 1 when it would be built
# The prefix is stamped with the versions and flags; a later run with that stamp does nothing.
# KRV68_JOBS sets the build parallelism (default: the number of processors).
set -euo pipefail

# One function, read whole before it runs.
main() {
cd "$(dirname "$0")/.."
repo=$PWD

qt_version=6.4.2
prefix=${KRV68_QT_WIN:-$HOME/.cache/krv68/qt-$qt_version-mingw}
work=${prefix}.build
jobs=${KRV68_JOBS:-$(nproc)}
toolchain=cmake/mingw-w64-x86_64.cmake

# Everything the program does not use stays out: no OpenGL, network, SQL, printing, tests or
# examples. DirectWrite goes with Direct2D (the windows plugin otherwise links against a font
# database that is not built), dynamic OpenGL with OpenGL (the windows plugin otherwise asks
# for OpenGL's context types); Debian's source has no wintab, hence no tablet events.
qtbase_flags=(
  -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF
  -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_testlib=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_freetype=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_system_zlib=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
)
qtsvg_flags=(-DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF)

stamp_text() {
  echo "qt $qt_version for x86_64-w64-mingw32"
  echo "qtbase ${qtbase_flags[*]}"
  echo "qtsvg ${qtsvg_flags[*]}"
  echo "qcustomplot shared, without print support"
  x86_64-w64-mingw32-g++-posix --version | head -n 1
}
stamp="$prefix/krv68-stamp"
if [ -f "$stamp" ] && [ "$(grep -v '^note:' "$stamp")" = "$(stamp_text)" ]; then
  [ "${1:-}" = --check ] || echo "Qt for Windows is ready in $prefix"
  exit 0
fi
[ "${1:-}" = --check ] && exit 1

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
case "$host_version" in
  "$qt_version"*) ;;
  *) echo "qt-windows: the host Qt is '${host_version:-missing}', not $qt_version (scripts/setup.sh)" >&2
     exit 1 ;;
esac

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

# apt-get source needs a deb-src entry; add one for each deb entry when the machine has none.
if ! grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "adding deb-src entries for apt-get source"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q 'deb.debian.org\|security.debian.org' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" |
      $sudo tee "/etc/apt/sources.list.d/krv68-src-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/krv68-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi

mkdir -p "$work/src"
fetch() { # PACKAGE: unpacked (with Debian's patches) into $work/src/PACKAGE, or returns 1
  local dir="$work/src/$1"
  [ -d "$dir" ] && return 0
  rm -rf "$work/src/tmp-$1" && mkdir "$work/src/tmp-$1"
  (cd "$work/src/tmp-$1" && apt-get source -qq "$1" >../"$1".log 2>&1) || {
    tail -n 20 "$work/src/$1.log" >&2
    return 1
  }
  mv "$(find "$work/src/tmp-$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dir"
  rm -rf "$work/src/tmp-$1"
}
# Qt records its toolchain file's path: keep a copy of ours with the prefix, not in this tree.
mkdir -p "$prefix/share/krv68"
cp "$toolchain" "$prefix/share/krv68/mingw-w64-x86_64.cmake"
tc="$prefix/share/krv68/mingw-w64-x86_64.cmake"
host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)

start=$(date +%s)
build_module() { # NAME SOURCE_DIR FLAGS...
  local name=$1 src=$2
  shift 2
  echo "== $name: configuring"
  cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "${host[@]}" "$@" \
    >"$work/$name-configure.log" 2>&1 || { tail -n 40 "$work/$name-configure.log" >&2; exit 1; }
  echo "== $name: building with $jobs jobs (log: $work/$name-build.log)"
  cmake --build "$work/build-$name" --parallel "$jobs" >"$work/$name-build.log" 2>&1 ||
    { tail -n 40 "$work/$name-build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >"$work/$name-install.log" 2>&1 ||
    { tail -n 40 "$work/$name-install.log" >&2; exit 1; }
}
fetch qt6-base || exit 1
build_module qtbase "$work/src/qt6-base" "${qtbase_flags[@]}"
notes=()
# Without Qt SVG the build draws the program's icons into PNGs instead (src/res).
if fetch qt6-svg; then
  build_module qtsvg "$work/src/qt6-svg" "${qtsvg_flags[@]}"
else
  echo "qt-windows: the qt6-svg source could not be fetched: building without Qt SVG" >&2
  notes+=("note: qtsvg left out: its source could not be fetched; remove this file to retry")
fi
fetch qcustomplot || exit 1
build_module qcustomplot "$repo/cmake/qcustomplot-windows" \
  -DQCUSTOMPLOT_SOURCE="$work/src/qcustomplot" -DCMAKE_BUILD_TYPE=Release

{
  stamp_text
  printf '%s\n' "${notes[@]}"
} >"$stamp"
echo "Qt for Windows built in $(( ($(date +%s) - start) / 60 )) minutes into $prefix"
}
main "$@"
