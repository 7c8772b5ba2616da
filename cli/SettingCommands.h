#pragma once

#include "CliTypes.h"
#include "MeterLink.h"

#include <string>

// Reads the setting block named `name` (system, relay, phase, alarm-params) and prints it,
// key=value lines or JSON. The setting codecs stay inside SetCommand.cpp: their grid types
// share names with the monitoring views' and the two never meet in one source file.
int PrintSettingBlock(MeterLink& link, const GlobalOptions& options, const std::string& name,
                      const Streams& io);
