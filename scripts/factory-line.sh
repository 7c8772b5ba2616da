#!/bin/sh
# One KRV68 through the factory line with krv68ctl factory: the coefficients back to their
# defaults, the gain calibration at PF 1.0, the source moved to 0.5L (current lagging 60
# degrees), the phase calibration, then the meter test of the test report, whose verdicts are
# printed and whose report is appended to a file whether the meter passed or not. The
# calibration point is 220 V and 1 A (the standard source set to 220 V, 1 A; test steps 100 %).
#
# Usage: scripts/factory-line.sh REPORT_FILE
#
# Environment:
#   KRV68CTL_PORT           the meter's serial port, e.g. /dev/ttyUSB0
#   KRV68_FACTORY_PASSWORD  the internal-mode password; asked once on the terminal when unset
#   KRV68CTL                the krv68ctl program (default: krv68ctl on the PATH)
#   KRV68_SET_SOURCE        a command that sets the standard source, run with VOLTS AMPS
#                           LAG_DEGREES; unset, the operator is asked on the terminal to set it
#                           and press Enter
#   KRV68_INTERVAL_MS       milliseconds between the meter's readings (default 800)
#
# Exit status: that of the step that stopped the line (1 no reply, 2 refused input, 4 the
# bench's guards refused a calibration: nothing written, 5 the report could not be saved,
# 130 interrupted); otherwise 3 when a verdict of the line is NG, 0 when every one is OK.
set -u

report=${1:?usage: factory-line.sh REPORT_FILE}
ctl=${KRV68CTL:-krv68ctl}
interval=${KRV68_INTERVAL_MS:-800}

need_tty() {
    if ! (: </dev/tty) 2>/dev/null; then
        echo "factory-line.sh: $1, and there is no terminal to ask on" >&2
        exit 2
    fi
}

if [ -z "${KRV68_FACTORY_PASSWORD+set}" ]; then
    need_tty "KRV68_FACTORY_PASSWORD is not set"
    trap 'stty echo </dev/tty' EXIT INT TERM
    printf 'Internal-mode password: ' >/dev/tty
    stty -echo </dev/tty
    IFS= read -r KRV68_FACTORY_PASSWORD </dev/tty
    stty echo </dev/tty
    printf '\n' >/dev/tty
    export KRV68_FACTORY_PASSWORD
fi
if [ -z "${KRV68_SET_SOURCE:-}" ]; then
    need_tty "KRV68_SET_SOURCE is not set"
fi

set_source() {
    if [ -n "${KRV68_SET_SOURCE:-}" ]; then
        $KRV68_SET_SOURCE "$@" || exit 2
    else
        printf 'Set the standard source to %s V, %s A, current lagging %s degrees; then Enter. ' \
            "$1" "$2" "$3" >/dev/tty
        read -r _ </dev/tty
    fi
}

verdict=0
# Runs one step; a step that did its work with an NG verdict (3) lets the line go on, any
# other failure stops it with its own status.
step() {
    "$ctl" factory "$@"
    status=$?
    case $status in
    0) ;;
    3) verdict=3 ;;
    *) exit "$status" ;;
    esac
}

point() {
    step "$@" --source 220,1 --current-step 100% --interval "$interval"
}

set_source 220 1 0
step restore gain
step restore phase
point calibrate gain
set_source 220 1 60
point calibrate phase
point report --pf 0.5L --out "$report"
exit "$verdict"
