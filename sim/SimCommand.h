#pragma once

#include <string>

class MeterSimulator;

// One line of krv68-sim's standard input, so that a person or a script can play the standard
// source while the tool runs:
//
//   source V,A,DEG,HZ      all three phases of every meter on the line (DEG: how far the
//                          current lags); source@N V,A,DEG,HZ the meter at address N only
//   phase A|B|C V,A,DEG    one phase only (DEG 180: its CT mounted backwards)
//   fault NAME[:N]         the next N replies (default 1, -1 every reply); "fault clear" ends them
//   input N on|off         discrete input 0 or 1
//   error V%,I%,DEG        the meter's analogue errors, all three phases
//
// Blank lines and lines starting with '#' do nothing.
struct SimCommandResult
{
    bool ok;
    std::string message; // what was done, or why the line was refused
};

SimCommandResult ApplySimCommand(MeterSimulator& sim, const std::string& line);

// Exactly n comma-separated finite decimal numbers and nothing else ("220,5,60,50"): no blanks,
// no "nan" or "inf", no hexadecimal, nothing beyond the range of double.
bool ParseSimNumbers(const std::string& text, double* out, int n);
