#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots/: starts the program with its simulated meter
# under Xvfb, clicks through it with xdotool as an operator would, and saves each picture.
#   scripts/doc-screenshots.sh [OUT DIR]        (default docs/screenshots)
# The clicks are at fixed places of a 1000x1010 main window; when a form's layout changes,
# look at every picture again.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
mkdir -p "$out"
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

# A fresh profile: no remembered window geometry or connection.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

export KRV68_SHOTS_OUT=$out KRV68_SHOTS_HOME=$profile
xvfb-run -a -s "-screen 0 1280x1024x24" bash -euo pipefail -c '
  out=$KRV68_SHOTS_OUT
  HOME=$KRV68_SHOTS_HOME XDG_CONFIG_HOME=$KRV68_SHOTS_HOME/.config \
    build/src/shell/krv68 --simulate --connect &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT

  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^KRV68")
  click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
  window_shot() { import -window "$win" "$out/$1"; echo "saved $out/$1"; }
  # The right-hand pane starts at (147, 50); drop-down lists and tips are windows of their
  # own, so these are cut from the whole screen.
  form_shot() { import -window root -crop "$2+147+50" +repage "$out/$1"; echo "saved $out/$1"; }

  sleep 3
  window_shot main-connected.png

  xdotool windowsize "$win" 1000 1010
  sleep 1
  # Items bar, "Real-time data" folder.
  click 69 125 3; window_shot monitor_measures.png
  click 69 190 3; window_shot monitor_energy.png
  click 392 400 1                                  # Clear: the question comes up
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^KRV68$")
  import -window "$box" "$out/energy_clear_question.png"; echo "saved $out/energy_clear_question.png"
  xdotool key Escape                               # No: nothing is cleared
  sleep 1
  click 69 255 3; window_shot monitor_demand.png
  click 69 315 3; form_shot harmonic_thd.png 697x736
  click 313 95 3                                   # "Harmonic ratio for V (HRu)"
  xdotool mousemove 264 268; sleep 0.3
  xdotool mousemove 265 272; sleep 2               # over the 5th harmonic of Va
  form_shot harmonic_voltage_tooltip.png 697x736
  click 69 445 2                                   # DI/DO
  click 377 417 0.5                                # DO1 wanted on ...
  click 542 422 3                                  # ... and "Testing"
  form_shot status_dido.png 591x565

  # "Setting" folder.
  click 69 975 1
  click 69 150 2                                   # Device parameter
  click 296 236 1.5; click 296 467 1.5; click 296 688 1.5   # the three Read buttons
  click 600 617 1                                  # 2ed Voltage: its list drops down
  form_shot setparm-form.png 580x700
  xdotool key Escape; sleep 0.5

  click 69 215 2                                   # Alarm parameter (reads on opening)
  # Raise two alarms on the simulated meter: voltage above 200 V, frequency above 49 Hz.
  click 556 160 0.5; xdotool key ctrl+a; xdotool type 200; xdotool key Return
  click 556 283 0.5; xdotool key ctrl+a; xdotool type 49; xdotool key Return
  click 484 489 2                                  # Set
  click 548 373 1                                  # Voltage Phase lose: its list drops down
  form_shot setalarm-form.png 601x559
  xdotool key Escape; sleep 0.5

  click 69 81 1                                    # back to "Real-time data"
  click 69 380 3; window_shot monitor_alarm.png
'
