#pragma once

// The texts of an exported view: CSV (RFC 4180: fields with a comma, a quote, a line break or
// a blank at either end are quoted, quotes doubled; lines end in CR LF), UTF-8.

#include "TrendRing.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One field, quoted where CSV needs it.
std::string CsvField(std::string_view text);
// Fields joined by commas, then CR LF.
std::string CsvLine(std::span<const std::string> fields);

// What the first line of every export names.
struct ExportHeader
{
    std::string view;
    std::string port;
    int address = 0;
    std::string time; // ISO-8601
};

// The grid's cell texts, rows top to bottom, columns left to right.
using GridTexts = std::vector<std::vector<std::string>>;

// The header line, then each grid's rows as they are shown; a blank line between grids.
std::string GridCsv(const ExportHeader& header, std::span<const GridTexts> grids);

// The header line, a line naming the columns ("Time", "Va (V)", ...), then one line per
// sample of [fromMs, toMs): its time in ISO-8601 with milliseconds and the given offset from
// UTC, and each quantity with its decimals.
std::string TrendCsv(const ExportHeader& header, const TrendRing& ring,
                     std::span<const int> quantities, std::int64_t fromMs, std::int64_t toMs,
                     int utcOffsetMinutes);

// "2024-05-01T12:00:00.600+02:00" (no fraction when `millis` is false; "Z" for offset 0).
std::string FormatIsoTime(std::int64_t msSinceEpoch, int utcOffsetMinutes, bool millis = true);

// A file name for an export: the view's name with anything but letters and digits turned
// into '_', then the stamp, then the extension ("Real-time_measuring_20240501-120000.csv").
std::string SuggestedExportName(std::string_view view, std::string_view stamp,
                                std::string_view extension);
