#!/usr/bin/env bash
# Builds krv68.exe and krv68ctl.exe for 64-bit Windows against the Qt built by
# scripts/qt-windows.sh, and makes the installer KRV68-Setup-<version>.exe with NSIS:
#   scripts/package-windows.sh [BUILD_DIR]        (default build-win-gui)
# The installer holds the programs, the Qt DLLs and plugins they load, the mingw runtime DLLs
# and any translations; it adds a Start-menu entry and an uninstaller registered in
# Add/Remove Programs. Silent install: KRV68-Setup-<version>.exe /S /D=C:\Path\To\KRV68
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win-gui}
qt=${KRV68_QT_WIN:-$HOME/.cache/krv68/qt-6.4.2-mingw}
triplet=x86_64-w64-mingw32

[ -f "$qt/krv68-stamp" ] || { echo "package-windows: no Qt for Windows in $qt: run scripts/qt-windows.sh" >&2; exit 1; }
command -v makensis >/dev/null || { echo "package-windows: makensis is missing (scripts/setup.sh)" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
scripts/build.sh "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DKRV68_GUI=ON -DKRV68_TESTS=OFF -DKRV68_BENCH=OFF "${launcher[@]}"

version=$(sed -n 's/^project(KRV68 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/src/shell/krv68.exe" "$build/cli/krv68ctl.exe" "$stage/"
${triplet}-strip "$stage"/*.exe

# Qt: the libraries and the plugins the program loads (platform, style, SVG icons and images).
for dll in "$qt"/bin/*.dll; do
  cp "$dll" "$stage/"
done
for dir in platforms styles iconengines imageformats; do
  [ -d "$qt/plugins/$dir" ] || continue
  mkdir -p "$stage/$dir"
  cp "$qt/plugins/$dir"/*.dll "$stage/$dir/"
done
[ -f "$stage/platforms/qwindows.dll" ] || { echo "package-windows: $qt has no qwindows.dll" >&2; exit 1; }
# The compiler's runtime, which Qt's DLLs link against.
gcc_dir=$(dirname "$(${triplet}-g++-posix -print-libgcc-file-name)")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
  cp "$gcc_dir/$dll" "$stage/"
done
cp "/usr/$triplet/lib/libwinpthread-1.dll" "$stage/"
# Translations, when the build has any.
qms=$(find "$build" -path "$stage" -prune -o -name '*.qm' -print)
if [ -n "$qms" ]; then
  mkdir -p "$stage/translations"
  cp $qms "$stage/translations/"
fi
cp "$build/src/res/krv68.ico" "$stage/"

# Every DLL a staged program or plugin imports must be staged too, or be part of Windows.
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
missing=0
while IFS= read -r -d '' file; do
  for dll in $(${triplet}-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    if [ -z "$(find "$stage" -maxdepth 1 -iname "$dll" | head -n 1)" ] &&
       [ -z "$(find "$system_dlls" -maxdepth 1 -iname "$dll" | head -n 1)" ] &&
       [[ ! ${dll,,} =~ ^(api-ms-win-|ext-ms-) ]]; then
      echo "package-windows: ${file#$stage/} needs $dll, which is not in the installer" >&2
      missing=1
    fi
  done
done < <(find "$stage" \( -name '*.exe' -o -name '*.dll' \) -print0)
[ "$missing" = 0 ] || exit 1

# The uninstaller removes exactly the files the installer put down, then the folders if empty.
(
  cd "$stage"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$build/uninstall-files.nsh"

out="$build/KRV68-Setup-$version.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$PWD/$out" \
  -DUNINSTALL_FILES="$PWD/$build/uninstall-files.nsh" scripts/windows/krv68-setup.nsi
echo "made $out"
