/*
 * Appends readings as CSV lines. Open checks an existing file's header against the block's
 * columns, writes the header to a new or empty file, and records the column count. Append and
 * AppendGap then write one line each and flush. A device column follows the time when the log
 * serves several meters. With "-" as the path, the header goes to the console stream and no file
 * is opened.
 */
#include "CsvLog.h"

#include "ValueOutput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// What the file holds: its first line and whether its last byte ends a line.
struct FileState
{
    bool exists = false;
    std::string firstLine;
    bool endsWithNewline = true;
    bool empty = true;
};

// A file that cannot be opened keeps the defaults, exists false and empty true, so Open treats it
// as new.
FileState Inspect(const std::string& path)
{
    FileState state;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return state;
    state.exists = true;
    std::getline(in, state.firstLine);
    // A CRLF line still matches the header.
    if (!state.firstLine.empty() && state.firstLine.back() == '\r')
        state.firstLine.pop_back();
    // getline may set eof on a one-line file with no newline, which would make the seeks fail.
    in.clear();
    in.seekg(0, std::ios::end);
    const auto size = static_cast<long long>(in.tellg());
    // A failed tellg gives -1, which also counts as empty.
    state.empty = size <= 0;
    if (!state.empty) {
        in.seekg(size - 1);
        state.endsWithNewline = in.get() == '\n';
    }
    return state;
}

} // namespace

CsvLog::CsvLog(std::string path, std::ostream& console, bool deviceColumn)
    : m_path(std::move(path)), m_console(console), m_deviceColumn(deviceColumn)
{
}

std::string CsvLog::Header(const std::vector<DecodedValue>& values, bool deviceColumn)
{
    // With a device column, a value U in V and a PF without unit give "time,device,U (V),PF".
    std::string line = deviceColumn ? "time,device" : "time";
    for (const DecodedValue& v : values)
        line += ',' + v.name + (v.unit.empty() ? "" : " (" + v.unit + ")");
    return line;
}

std::string CsvLog::Row(const std::string& time, const std::vector<DecodedValue>& values)
{
    // With an empty time, Append gets ",1.5,0.98", which follows the device field.
    std::string line = time;
    for (const DecodedValue& v : values)
        line += ',' + ValueOutput::NumberText(v);
    return line;
}

std::optional<std::string> CsvLog::Open(const std::vector<DecodedValue>& columns)
{
    m_columns = columns.size();
    const std::string header = Header(columns, m_deviceColumn);
    if (m_path == "-") {
        m_console << header << '\n' << std::flush;
        return std::nullopt;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(m_path, ec))
        return m_path + " is a directory; give a file name for the log";
    const FileState state = Inspect(m_path);
    // The header must match exactly, so a file for another block, or one without the device
    // column, is refused.
    if (!state.empty && state.firstLine != header)
        return m_path + " holds other columns; give a new file for this block";
    // Binary mode keeps '\n' from becoming CRLF, so rows match what Inspect reads back.
    m_file.open(m_path, std::ios::out | std::ios::app | std::ios::binary);
    if (!m_file)
        return "can't open " + m_path + ": " + std::strerror(errno);
    if (state.empty)
        m_file << header << '\n';
    else if (!state.endsWithNewline)
        m_file << '\n'; // a row cut short by a crash stays a row of its own
    m_file.flush();
    if (!m_file)
        return "can't write " + m_path + ": " + std::strerror(errno);
    return std::nullopt;
}

bool CsvLog::AppendGap(const std::string& time)
{
    std::ostream& out = Stream();
    // One comma per empty field: 3 columns with a device column give "time,,,," with 4 commas.
    out << time << std::string(m_columns + (m_deviceColumn ? 1 : 0), ',') << '\n';
    out.flush();
    return static_cast<bool>(out);
}

bool CsvLog::Append(const std::string& time, const std::vector<DecodedValue>& values, int device)
{
    // A reading with another number of values is refused rather than written under the wrong
    // columns.
    if (values.size() != m_columns)
        return false;
    std::ostream& out = Stream();
    if (m_deviceColumn)
        out << time << ',' << device << Row("", values) << '\n';
    else
        out << Row(time, values) << '\n';
    out.flush();
    return static_cast<bool>(out);
}
