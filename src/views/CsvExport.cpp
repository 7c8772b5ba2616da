/*
 * Builds CSV text in memory, with CRLF after every line. Each file starts with one header line of
 * view, port, address and time, as name and value pairs. GridCsv then adds each grid's rows, with
 * a blank line between grids. TrendCsv adds a heading line and one row per ring sample inside a
 * time window. Fields are quoted only when they need it, and numbers and times are written the
 * same way in every locale.
 */
#include "CsvExport.h"

#include "TrendQuantities.h"
#include "settings/TextNumber.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

std::string HeaderLine(const ExportHeader& h)
{
    const std::string fields[] = {
        "View", h.view, "Port", h.port, "Address", std::to_string(h.address), "Time", h.time};
    return CsvLine(fields);
}

} // namespace

std::string CsvField(std::string_view text)
{
    // A comma, a quote, a CR or LF, or a leading or trailing space forces quotes. Inner quotes are
    // doubled: He said "hi" becomes "He said ""hi""".
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvLine(std::span<const std::string> fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    line += "\r\n";
    return line;
}

std::string GridCsv(const ExportHeader& header, std::span<const GridTexts> grids)
{
    std::string out = HeaderLine(header);
    for (std::size_t g = 0; g < grids.size(); ++g) {
        if (g > 0)
            out += "\r\n";
        for (const std::vector<std::string>& row : grids[g])
            out += CsvLine(row);
    }
    return out;
}

std::string TrendCsv(const ExportHeader& header, const TrendRing& ring,
                     std::span<const int> quantities, std::int64_t fromMs, std::int64_t toMs,
                     int utcOffsetMinutes)
{
    std::string out = HeaderLine(header);
    std::vector<std::string> fields{"Time"};
    for (int q : quantities)
        fields.push_back(std::string(g_MeasureItems[q].name) + " (" + TrendUnit(q) + ")");
    out += CsvLine(fields);
    // Rows start at ring.LowerBound(fromMs) and stop at the first sample whose time is toMs or
    // later, so a sample at exactly toMs is left out.
    for (std::size_t i = ring.LowerBound(fromMs); i < ring.Size() && ring.Time(i) < toMs; ++i) {
        fields.assign(1, FormatIsoTime(ring.Time(i), utcOffsetMinutes));
        for (int q : quantities) {
            // '.' whatever the locale: a spreadsheet reads the file the same everywhere.
            fields.push_back(TextNumber::FormatFixed(static_cast<double>(ring.Value(i, q)),
                                                     static_cast<int>(g_MeasureItems[q].decimals)));
        }
        out += CsvLine(fields);
    }
    return out;
}

std::string FormatIsoTime(std::int64_t msSinceEpoch, int utcOffsetMinutes, bool millis)
{
    using namespace std::chrono;
    // The offset is added to the UTC milliseconds so that the fields show local wall-clock time;
    // an offset of 120 adds 7,200,000 ms.
    const sys_time<milliseconds> t{milliseconds(msSinceEpoch + utcOffsetMinutes * 60'000LL)};
    // floor<days> rounds down for times before 1970 too, so the time of day stays within 0 to 24
    // h.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> tod{t - day};
    char text[48];
    int n = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d",
                          static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                          static_cast<unsigned>(ymd.day()), static_cast<int>(tod.hours().count()),
                          static_cast<int>(tod.minutes().count()),
                          static_cast<int>(tod.seconds().count()));
    if (millis)
        n += std::snprintf(text + n, sizeof text - n, ".%03d",
                           static_cast<int>(tod.subseconds().count()));
    // An offset of -330 is written as "-05:30", and 0 as "Z".
    if (utcOffsetMinutes == 0)
        std::snprintf(text + n, sizeof text - n, "Z");
    else
        std::snprintf(text + n, sizeof text - n, "%c%02d:%02d", utcOffsetMinutes < 0 ? '-' : '+',
                      std::abs(utcOffsetMinutes) / 60, std::abs(utcOffsetMinutes) % 60);
    return text;
}

std::string SuggestedExportName(std::string_view view, std::string_view stamp,
                                std::string_view extension)
{
    std::string name;
    // Each run of characters other than ASCII letters and digits becomes one '_'. "Energy /
    // Demand" with an empty stamp and extension "csv" gives "Energy_Demand.csv".
    for (char c : view) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (plain)
            name += c;
        else if (name.empty() || name.back() != '_')
            name += '_';
    }
    // A view that is empty or made only of other characters would leave "" or "_", so it is named
    // "view".
    if (name.empty() || name == "_")
        name = "view";
    if (!stamp.empty())
        name.append("_").append(stamp);
    return name.append(".").append(extension);
}
