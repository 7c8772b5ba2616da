/*
 * Lays out the test report as a byte string. ReportWriter encodes each UTF-8 piece to GBK and
 * appends it, pads cells to a fixed byte width, and finally turns line feeds into CR LF.
 * BuildTestReport looks up the texts for the list indices and picks the Chinese or English writer
 * from the settings. The two writers share the header lines, the rules and the cell padding. The
 * English writer skips the grid's header row and its own quantity names, and uses its own header
 * and the English row labels instead.
 */
#include "TestReport.h"

#include "CalibrationTables.h"
#include "GbkEncoder.h"
#include "comm/LocalTime.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kCellWidth = 14; // bytes of GBK; a longer cell is written whole
constexpr std::string_view kIndent = "    ";

// The English table's own header; its words start at byte columns 4, 17, 32, 46, 59, 71, 86,
// 101 and 115.
constexpr std::string_view kEnglishHeader =
    "    NO.          Item           Input         Meter        Unit        Accuracy(%)    "
    "Rel_Error(%)   Ref_Error(%)  Result";

// Collects the report as GBK bytes with bare line feeds; Finish turns them into CR LF.
class ReportWriter
{
public:
    explicit ReportWriter(GbkEncoder& gbk) : m_gbk(gbk) {}

    ReportWriter& operator<<(std::string_view utf8)
    {
        m_bytes += m_gbk.Encode(utf8);
        return *this;
    }

    void Spaces(std::size_t count) { m_bytes.append(count, ' '); }

    void Rule(std::size_t hyphens)
    {
        *this << kIndent;
        m_bytes.append(hyphens, '-');
        *this << "\n";
    }

    // The cell and the spaces that bring it to 14 bytes.
    void Cell(std::string_view utf8)
    {
        // Width is counted in GBK bytes, so a Chinese character counts twice. "电压" is 4 bytes and
        // gets 10 spaces; a cell of 14 bytes or more gets none and shifts the rest of its row.
        const std::string bytes = m_gbk.Encode(utf8);
        m_bytes += bytes;
        if (bytes.size() < kCellWidth)
            Spaces(kCellWidth - bytes.size());
    }

    // The last `count` bytes of a text, counted in GBK.
    std::string Tail(std::string_view utf8, std::size_t count)
    {
        const std::string bytes = m_gbk.Encode(utf8);
        // For the tester text "检 00" the GBK bytes end in "00", so the English report prints "Test
        // 00". A text shorter than the count is returned whole.
        return bytes.size() > count ? bytes.substr(bytes.size() - count) : bytes;
    }

    void Raw(const std::string& bytes) { m_bytes += bytes; }

    // Every line feed stored as CR LF, as a file written in text mode holds it. A GBK trail
    // byte is never 0x0A, so this touches line feeds only.
    std::string Finish() const
    {
        std::string out;
        out.reserve(m_bytes.size() + 64);
        for (const char c : m_bytes) {
            if (c == '\n')
                out.push_back('\r');
            out.push_back(c);
        }
        return out;
    }

private:
    GbkEncoder& m_gbk;
    std::string m_bytes;
};

std::string FormatDate(const char* format, const std::tm& t)
{
    char text[96];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to the calendar year and
    // month.
    std::snprintf(text, sizeof text, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return text;
}

struct PointTexts
{
    std::string_view ratedVoltage, ratedCurrent, testVoltage, testCurrent, tester;
};

void WriteChinese(ReportWriter& w, const ReportCells& cells, const ReportSettings& s,
                  const PointTexts& p, const std::tm& when)
{
    w << "\n";
    w.Spaces(54);
    w << "仪表校对记录报告"
      << "\n\n\n";
    w << "    型号:     " << s.model << "        S/N:" << s.serial << "\n\n";
    w << "    额定电压: " << p.ratedVoltage << "       额定电流:" << p.ratedCurrent << "\n\n";
    w << "    测试电压: " << p.testVoltage << "    测试电流: " << p.testCurrent << "\n";
    w.Rule(116);
    // The Chinese layout writes all 20 rows, including the grid's own header row 0.
    for (const auto& row : cells) {
        w << kIndent;
        for (const std::string& cell : row)
            w.Cell(cell);
        w << "\n";
    }
    w.Rule(116);
    w << "\n";
    w << "    测试员：  " << p.tester << "\n";
    w << "    日  期：  " << FormatDate("%d年%02d月%02d日%02d时%02d分%02d秒", when);
}

void WriteEnglish(ReportWriter& w, const ReportCells& cells, const ReportSettings& s,
                  const PointTexts& p, const std::tm& when)
{
    w << "\n";
    w.Spaces(41);
    w << "Test Report"
      << "\n\n\n";
    w << "    Model:     " << s.model << "        S/N:" << s.serial << "\n\n";
    w << "    Rated Voltage: " << p.ratedVoltage << "       Rated Current:" << p.ratedCurrent
      << "\n\n";
    w << "    Test Voltage: " << p.testVoltage << "    Test Current: " << p.testCurrent << "\n";
    w.Rule(117);
    w << kEnglishHeader << "\n";
    // Row 0 is skipped because kEnglishHeader replaces it. Column 1 of grid row r takes the
    // English label of quantity r - 1, so grid row 1 uses kQuantityRows[0].
    for (std::size_t r = 1; r < cells.size(); ++r) {
        w << kIndent;
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            w.Cell(c == 1 ? Calib::kQuantityRows[r - 1].label : std::string_view(cells[r][c]));
        w << "\n";
    }
    w.Rule(117);
    w << "\n";
    w << "    Tester：  Test ";
    // Raw appends bytes that are already GBK, so they are not encoded a second time.
    w.Raw(w.Tail(p.tester, 2));
    w << "\n";
    w << "    Date：  " << FormatDate("%d-%02d-%02d %02d:%02d:%02d", when);
}

} // namespace

std::string_view ReportListText(std::span<const std::string_view> list, int index)
{
    // A negative index, such as a combo with nothing selected, yields an empty text rather than an
    // out-of-range read.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return {};
    return list[static_cast<std::size_t>(index)];
}

std::optional<std::string> BuildTestReport(const ReportCells& cells, const ReportSettings& settings,
                                           int testVoltageIndex, int testCurrentIndex,
                                           const std::tm& when)
{
    GbkEncoder gbk;
    // Without a working encoder no bytes can be produced. RunTestReport reports this empty result
    // as the missing GBK converter.
    if (!gbk.IsOpen())
        return std::nullopt;
    const PointTexts texts{ReportListText(kRatedVoltageTexts, settings.ratedVoltageIndex),
                           ReportListText(kRatedCurrentTexts, settings.ratedCurrentIndex),
                           ReportListText(kTestVoltageTexts, testVoltageIndex),
                           ReportListText(kTestCurrentTexts, testCurrentIndex),
                           ReportListText(kTesterTexts, settings.testerIndex)};
    ReportWriter writer(gbk);
    if (settings.english)
        WriteEnglish(writer, cells, settings, texts, when);
    else
        WriteChinese(writer, cells, settings, texts, when);
    return writer.Finish();
}

std::tm LocalTimeNow()
{
    std::tm local{};
    long offset = 0;
    // Only the broken-down time is used; the offset is discarded.
    LocalTimeOf(std::time(nullptr), local, offset);
    return local;
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The dot is looked for only after the last slash. So "/a.b/c" still gets the extension, while
    // "a.log", ".hidden" and a path ending in a slash are returned unchanged.
    if (nameStart == path.size() || path.find('.', nameStart) != std::string::npos)
        return path;
    return path + "." + std::string(extension);
}
