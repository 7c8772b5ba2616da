#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: installed into a scratch
# directory, the programs run, the manual pages and the icon are there, the desktop entry
# is valid and the dependencies are declared.   scripts/package-test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh "$@")
fail() { echo "package-test: $*" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

version=$(sed -n 's/^project(KRV68 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$root/usr/bin/krv68ctl" --version)" = "$version" ] || fail "krv68ctl --version"
"$root/usr/bin/krv68-sim" --help | grep -q "simulated KRV68" || fail "krv68-sim --help"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/krv68" --version | grep -qx "KRV68 $version" ||
  fail "krv68 --version"
for page in krv68 krv68ctl krv68-sim; do
  [ -f "$root/usr/share/man/man1/$page.1" ] || fail "no manual page for $page"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/krv68.svg" ] || fail "no icon"
desktop-file-validate "$root/usr/share/applications/krv68.desktop"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6svg6 libc6 libstdc++6 qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "package-test: $(basename "$deb") installs and runs"
