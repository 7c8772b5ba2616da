#pragma once

#include <optional>
#include <string>
#include <string_view>

// The test report's file as a station needs it: nothing in the target changes until the whole
// report is in. The report goes to a temporary file beside the target (made when the command
// starts, so that a directory that cannot take it is found out before the meter is asked
// anything), which holds the target's earlier reports and then the new one, and takes the
// target's place in one step. An interrupted or failed run leaves the target as it was and
// removes the temporary file.
class ReportFile
{
public:
    explicit ReportFile(std::string target);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // The system's reason when the temporary file could not be made.
    std::optional<std::string> Open();
    // The target's earlier reports and then `bytes`, in place of the target; the reason when
    // that could not be done (the target is then unchanged).
    std::optional<std::string> Append(std::string_view bytes);

private:
    std::string m_target;
    std::string m_temp;
};
