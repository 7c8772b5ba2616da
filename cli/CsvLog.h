#pragma once

#include "views/ViewBlock.h"

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A CSV log of polled quantities: a "time" column (ISO 8601 local time with milliseconds),
// then one column per quantity, headed by its name and unit ("Va (V)"), holding the number as
// the form shows it. Rows are flushed as they are written, so the file is complete whenever
// the program ends. A file that already holds rows is appended to without a second header;
// one whose header names other columns is refused rather than mixed. A log of several meters
// has a "device" column after the time, holding each row's device address.
class CsvLog
{
public:
    // "-" writes to `console`; anything else is a file path.
    CsvLog(std::string path, std::ostream& console, bool deviceColumn = false);

    // Opens the file for these quantities (values unused: names and units only) and writes
    // the header where one is due. Returns an error text when the file cannot be used;
    // nothing has been written then.
    std::optional<std::string> Open(const std::vector<DecodedValue>& columns);
    // Appends one row of the quantities Open() was given; false when the write failed (disk
    // full, file gone) or the row does not fit the columns.
    // `device` fills the device column of a log that has one.
    bool Append(const std::string& time, const std::vector<DecodedValue>& values, int device = 0);
    // A row with the time and every value empty: the link was lost here. Empty cells read as
    // missing values, so a chart of the log shows the gap as one.
    bool AppendGap(const std::string& time);
    const std::string& Path() const { return m_path; }

    static std::string Header(const std::vector<DecodedValue>& values, bool deviceColumn = false);
    static std::string Row(const std::string& time, const std::vector<DecodedValue>& values);

private:
    std::ostream& Stream() { return m_path == "-" ? m_console : m_file; }

    std::string m_path;
    std::ostream& m_console;
    std::ofstream m_file;
    bool m_deviceColumn;
    std::size_t m_columns = 0;
};
