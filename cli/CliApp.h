#pragma once

#include "CliTypes.h"

#include <string>
#include <vector>

// krv68ctl's command line: parses the arguments (argv[0] is the program), runs the command
// and returns the exit code: 0 done, 1 the meter did not answer or answered wrongly, 2 bad
// usage or refused input (nothing was sent), 3 a factory command done with a verdict NG or a
// calibration refused.
int RunCli(int argc, const char* const* argv, const Streams& io);

// The same with the arguments after the program name, for tests.
int RunCli(const std::vector<std::string>& args, const Streams& io);
