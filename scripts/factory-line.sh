#!/bin/sh
# One KRV68 through the factory line with krv68ctl factory: the coefficients back to their
# defaults, the gain calibration at PF 1.0, the source moved to 0.5L (current lagging 60
# degrees), the phase calibration, a meter test and the test report appended to a file. The
# calibration point is 220 V and 1 A (the standard source set to 220 V, 1 A; test steps 100 %).
#
# Usage: scripts/factory-line.sh REPORT_FILE
#
# Environment:
#   KRV68CTL_PORT           the meter's serial port, e.g. /dev/ttyUSB0
#   KRV68_FACTORY_PASSWORD  the internal-mode password; asked once on the terminal when unset
#   KRV68CTL                the krv68ctl program (default: krv68ctl on the PATH)
#   KRV68_SET_SOURCE        a command that sets the standard source, run with VOLTS AMPS
#                           LAG_DEGREES; unset, the operator is asked to set it and press Enter
#   KRV68_INTERVAL_MS       milliseconds between the meter's readings (default 800)
#
# Exit status: 0 when the meter passed every row and its report was written; otherwise that
# of the step that stopped the line (1 no reply, 2 refused, 3 a verdict NG or a calibration
# refused).
set -eu

report=${1:?usage: factory-line.sh REPORT_FILE}
ctl=${KRV68CTL:-krv68ctl}
interval=${KRV68_INTERVAL_MS:-800}

if [ -z "${KRV68_FACTORY_PASSWORD+set}" ]; then
    trap 'stty echo </dev/tty' EXIT INT TERM
    printf 'Internal-mode password: ' >/dev/tty
    stty -echo </dev/tty
    IFS= read -r KRV68_FACTORY_PASSWORD </dev/tty
    stty echo </dev/tty
    printf '\n' >/dev/tty
    export KRV68_FACTORY_PASSWORD
fi

set_source() {
    if [ -n "${KRV68_SET_SOURCE:-}" ]; then
        $KRV68_SET_SOURCE "$@"
    else
        printf 'Set the standard source to %s V, %s A, current lagging %s degrees; then Enter. ' \
            "$1" "$2" "$3" >/dev/tty
        read -r _ </dev/tty
    fi
}

point() {
    "$ctl" factory "$@" --source 220,1 --current-step 100% --interval "$interval"
}

set_source 220 1 0
"$ctl" factory restore gain
"$ctl" factory restore phase
point calibrate gain
set_source 220 1 60
point calibrate phase
point test --pf 0.5L
point report --pf 0.5L --out "$report"
