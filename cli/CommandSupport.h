#pragma once

#include "CliTypes.h"
#include "MeterLink.h"

#include <nlohmann/json.hpp>

#include <memory>

// Steps every meter command starts with and ends with.

// The link for the run, opened; nullptr (and the message written, *code set) when no port
// was given (exit 2) or the port cannot be opened (exit 1).
std::unique_ptr<MeterLink> OpenLink(const GlobalOptions& options, const Streams& io, int* code);

// The link's failure on err; returns kExitFailed.
int LinkFailed(const MeterLink& link, const Streams& io);

// A JSON document on out, indented, then a newline.
void PrintJson(const Streams& io, const nlohmann::ordered_json& json);
