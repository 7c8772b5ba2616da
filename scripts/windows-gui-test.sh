#!/usr/bin/env bash
# The Windows program end to end under Wine: Qt for Windows (scripts/qt-windows.sh, built once
# per machine), the installer (scripts/package-windows.sh), a silent install into a private
# Wine prefix, the installed krv68.exe under Xvfb against the Linux simulator on a Wine COM
# port (the real-time view read back from a screenshot by OCR), Stop, krv68.exe --simulate,
# and the silent uninstall:
#   scripts/windows-gui-test.sh [LINUX_BUILD_DIR] [WINDOWS_GUI_BUILD_DIR]
# The screenshots stay in WINDOWS_GUI_BUILD_DIR/wine-test for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
gui_build=${2:-build-win-gui}

sim="$linux_build/sim/krv68-sim"
[ -x "$sim" ] || { echo "windows-gui-test: $sim is missing: build the Linux tree first" >&2; exit 1; }
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in "$wine" Xvfb xdotool import tesseract; do
  command -v "$tool" >/dev/null || { echo "windows-gui-test: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

scripts/qt-windows.sh
scripts/package-windows.sh "$gui_build"
version=$(sed -n 's/^project(KRV68 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup="$gui_build/KRV68-Setup-$version.exe"

out="$gui_build/wine-test"
rm -rf "$out"
mkdir -p "$out"
# A fresh prefix every run: the installer meets a machine that never had the program.
export WINEPREFIX="$PWD/$gui_build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
rm -rf "$WINEPREFIX"

xvfb_pid="" sim_pid="" app_pid=""
stop_pid() { # PID: ends it if it still runs
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
cleanup() {
  stop_pid "$app_pid"
  "$wineserver" -k 2>/dev/null || true
  stop_pid "$sim_pid"
  stop_pid "$xvfb_pid"
}
trap cleanup EXIT
fail() {
  echo "windows-gui-test: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$out/display")"

echo "== a fresh Wine prefix"
timeout 300 "$wine" wineboot --init >"$out/wineboot.log" 2>&1 || { tail -n 20 "$out/wineboot.log"; exit 1; }
# A fresh prefix has no Windows fonts: give it Debian's for the test (the installer ships none).
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for font in /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc; do
  [ -f "$font" ] && ln -sf "$font" "$fonts/"
done

# The simulated meter with values of its own, so that what the program shows can only have
# come from it; Wine offers it as COM5 (listed in SERIALCOMM, as a real port would be).
"$sim" --source 231.7,4.321,0,50 --link "$PWD/$out/meter-pty" --verbose >"$out/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
  [ -L "$out/meter-pty" ] && break
  sleep 0.1
done
[ -L "$out/meter-pty" ] || { cat "$out/sim.log"; fail "the simulator did not start"; }
"$wine" reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$PWD/$out/meter-pty" /f >/dev/null
"$wineserver" -k # Wine's mount manager reads the ports when it starts again

echo "== silent install"
timeout 300 "$wine" "$setup" /S '/D=C:\KRV68'
"$wineserver" -w
inst="$WINEPREFIX/drive_c/KRV68"
for file in krv68.exe krv68ctl.exe Uninstall.exe Qt6Core.dll Qt6Widgets.dll platforms/qwindows.dll \
  libstdc++-6.dll; do
  [ -f "$inst/$file" ] || fail "the installer did not install $file"
done
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KRV68/KRV68.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KRV68'
"$wine" reg query "$uninstall_key" /v DisplayVersion | tr -d '\r' | grep -q "$version" ||
  fail "no Add/Remove Programs entry for $version"

echo "== the Windows port list"
ports=$(timeout 120 "$wine" 'C:\KRV68\krv68ctl.exe' ports | tr -d '\r')
grep -qx COM5 <<<"$ports" || fail "krv68ctl ports does not list COM5: $ports"

# screenshot NAME: the screen as NAME.png and its text as NAME.txt
screenshot() {
  import -window root "$out/$1.png"
  tesseract "$out/$1.png" "$out/$1" >/dev/null 2>&1
}
# wait_for_text NAME TEXT...: screenshots until every TEXT is read in one, for up to 60 s
wait_for_text() {
  local name=$1 text ok
  shift
  for _ in $(seq 20); do
    sleep 3
    screenshot "$name"
    ok=1
    for text in "$@"; do
      grep -qF -- "$text" "$out/$name.txt" || ok=0
    done
    [ "$ok" = 1 ] && return 0
  done
  fail "$name: did not see '$*' on the screen ($out/$name.png):"$'\n'"$(cat "$out/$name.txt")"
}
requests() { grep -c '' "$out/sim.log" || true; }

echo "== the installed program against the simulator on COM5"
(cd "$inst" && exec "$wine" krv68.exe --port COM5 --connect --open "Real-time measuring") \
  >"$out/krv68.log" 2>&1 &
app_pid=$!
wait_for_text realtime "231.70V" "4.321A" "COM5"
window=$(xdotool search --name '^KRV68' | head -n 1)
[ -n "$window" ] || fail "no KRV68 window"
# Stop: Connect menu, Stop(&S); then the meter hears nothing more.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt
sleep 0.5
xdotool key Return
sleep 0.5
xdotool key s
sleep 2
before=$(requests)
sleep 3
after=$(requests)
screenshot stopped
[ "$before" = "$after" ] || fail "the program still polls after Stop ($before, then $after requests)"
[ "$before" -gt 0 ] || fail "the simulator heard no request"
stop_pid "$app_pid"
app_pid=""
"$wineserver" -k 2>/dev/null || true

echo "== krv68.exe --simulate"
(cd "$inst" && exec "$wine" krv68.exe --simulate --connect --open "Real-time measuring") \
  >"$out/simulate.log" 2>&1 &
app_pid=$!
wait_for_text simulate "230.00V" "5.000A" "127.0.0.1"
stop_pid "$app_pid"
app_pid=""
"$wineserver" -k 2>/dev/null || true

echo "== silent uninstall"
timeout 300 "$wine" 'C:\KRV68\Uninstall.exe' /S
"$wineserver" -w
left=$(find "$inst" 2>/dev/null | head -n 5)
[ -z "$left" ] || fail "the uninstaller left files: $left"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "the uninstaller left the Add/Remove Programs entry"
fi
echo "Windows GUI tests passed (screenshots in $out)."
