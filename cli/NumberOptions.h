#pragma once

#include <CLI/CLI.hpp>

#include <string>

// Checks of krv68ctl's numeric and port options, so that each is read whole or refused with
// its reason (exit 2): "--timeout: \"5abc\" is not a number!", "--baud:
// 99999999999999999999 is not 2400, 4800 or 9600", "--port: TCP port must be 1-65535 in ...".

// A whole number from low to high.
CLI::Validator WholeOption(long long low, long long high);

// A line rate the meter speaks: 2400, 4800 or 9600.
CLI::Validator LineRateOption();

// A serial port path, or a network name (tcp://, rtu+tcp://) that reads whole.
CLI::Validator PortOption();
