// The test report's bytes against reports written by hand, its cell padding, and the append.
#include "factory/TestReport.h"
#include "factory/GbkEncoder.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary read so the GBK bytes and CRLFs compare unchanged. An unopened file yields an empty
// string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The table the reference reports were written from: 20 lines of 9 tab-separated cells.
ReportCells TableFromFile()
{
    ReportCells cells;
    std::istringstream lines(ReadBytes(fs::path(KRV68_REPORT_DATA_DIR) / "report_table.tsv"));
    std::string line;
    // One line of the file per grid row. Cells are split at tabs, and the last cell takes the rest
    // of the line.
    for (auto& row : cells) {
        std::getline(lines, line);
        std::size_t start = 0;
        for (auto& cell : row) {
            const std::size_t tab = line.find('\t', start);
            cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            start = tab + 1;
        }
    }
    return cells;
}

// The workbench grid before any test: row numbers, items, units and allowed errors.
ReportCells InitialTable()
{
    // Item names and units for rows 1 to 19, indexed by row - 1.
    const char* items[] = {"A相电压",     "B相电压",     "C相电压",     "AB线电压",
                           "BC线电压",    "CA线电压",    "A相电流",     "B相电流",
                           "C相电流",     "A相有功功率", "B相有功功率", "C相有功功率",
                           "A相无功功率", "B相无功功率", "C相无功功率", "A相功率因数",
                           "B相功率因数", "C相功率因数", "频率"};
    const char* units[] = {"V", "V", "V",   "V",   "V",   "V", "A", "A", "A", "W",
                           "W", "W", "var", "var", "var", "",  "",  "",  "Hz"};
    ReportCells cells;
    cells[0] = {"编号",        "项目",        "标准源",      "仪表", "单位",
                "允许误差(%)", "相对误差(%)", "引用误差(%)", "结果"};
    for (int r = 1; r < kReportRows; ++r) {
        cells[r][0] = std::to_string(r);
        cells[r][1] = items[r - 1];
        cells[r][4] = units[r - 1];
        // Rows 1 to 9 allow 0.2, rows 10 to 18 allow 0.5, and row 19, the frequency, has none.
        cells[r][5] = r <= 9 ? "0.2" : r <= 18 ? "0.5" : "";
    }
    return cells;
}

// tm counts years from 1900 and months from 0. Every other field stays zero, since mktime is never
// called to normalise it.
std::tm Time(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Splits at CRLF. The piece after the last CRLF is always pushed, so the date line, which has no
// line end, becomes the last element.
std::vector<std::string> Lines(const std::string& report)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = report.find("\r\n", start);
        lines.push_back(report.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// Encodes the expected UTF-8 text as GBK, so it can be compared with the report's bytes.
std::string Gbk(const std::string& utf8)
{
    GbkEncoder gbk;
    return gbk.Encode(utf8);
}

// The report of `cells` with the given settings, Chinese unless `english`.
std::string Report(const ReportCells& cells, bool english, int tester = 0)
{
    ReportSettings s;
    s.english = english;
    s.testerIndex = tester;
    // The test point 3, 1 and the time are fixed, so only the layout and the tester vary between
    // calls. value_or turns a failed build into an empty report once EXPECT has recorded the
    // failure.
    const auto report = BuildTestReport(cells, s, 3, 1, Time(2024, 1, 2, 3, 4, 5));
    EXPECT_TRUE(report.has_value());
    return report.value_or("");
}

constexpr std::size_t kZhFirstTableLine = 10; // grid row 0 in the Chinese layout
constexpr std::size_t kEnFirstTableLine = 11; // grid row 1 in the English layout

TEST(TestReport, MatchesTheReportsWrittenByHand)
{
    struct Case
    {
        const char* file;
        ReportSettings settings;
        int testVoltage, testCurrent;
        std::tm when;
    } cases[] = {
        {"report_zh.txt", {"20240815", "KRV68", false, 1, 1, 3}, 3, 1, Time(2024, 8, 15, 9, 5, 7)},
        {"report_en.txt",
         {"1234567", "KRV68-E", true, 0, 0, 9},
         4,
         5,
         Time(2025, 1, 2, 23, 59, 58)},
    };
    const ReportCells cells = TableFromFile();
    for (const Case& c : cases) {
        const std::string expected = ReadBytes(fs::path(KRV68_REPORT_DATA_DIR) / c.file);
        ASSERT_FALSE(expected.empty()) << c.file;
        const auto report =
            BuildTestReport(cells, c.settings, c.testVoltage, c.testCurrent, c.when);
        ASSERT_TRUE(report.has_value());
        // The report must match the hand-written file byte for byte.
        EXPECT_EQ(*report, expected) << c.file;
    }
}

TEST(TestReport, PadsCellsToFourteenGbkBytesAndWritesLongerOnesWhole)
{
    struct Case
    {
        const char* cell;
        std::string written; // in GBK
    } cases[] = {
        {"", std::string(14, ' ')},
        {"0.2", "0.2" + std::string(11, ' ')},
        {"1234567890123", "1234567890123 "},
        {"12345678901234", "12345678901234"},
        {"-123456789.01234", "-123456789.01234"},
        {"允许误差(%)", Gbk("允许误差(%)") + "   "},
        {"A相有功功率", Gbk("A相有功功率") + "   "},
        {"七个汉字的格子", Gbk("七个汉字的格子")},
        {"八个汉字的长格子", Gbk("八个汉字的长格子")},
    };
    for (const bool english : {false, true}) {
        for (const Case& c : cases) {
            ReportCells cells = TableFromFile();
            cells[5][3] = c.cell;
            cells[5][6] = "NEXT";
            const std::vector<std::string> lines = Lines(Report(cells, english));
            const std::string& line =
                lines[english ? kEnFirstTableLine + 4 : kZhFirstTableLine + 5];
            EXPECT_EQ(line.substr(4 + 3 * 14, c.written.size()), c.written) << c.cell;
            // the rest of the line moves right by what the cell runs over
            EXPECT_EQ(line.substr(4 + 3 * 14 + c.written.size() + 2 * 14, 4), "NEXT") << c.cell;
            // Cells in the cases that are 14 bytes or shorter leave the line at 130. Chinese
            // characters take two bytes each: "A相有功功率" is 1 + 5 * 2 = 11 bytes plus 3 spaces.
            EXPECT_EQ(line.size(), 130 + c.written.size() - 14) << c.cell;
        }
    }
}

TEST(TestReport, BeforeAnyTestHoldsTheGridsInitialTexts)
{
    const ReportCells cells = InitialTable();
    const std::string blank(14, ' ');
    const std::vector<std::string> zh = Lines(Report(cells, false));
    // Row 1 in Chinese: "1" padded to 14 bytes, the 7-byte item name plus 7 spaces, two empty
    // cells, "V" plus 13 spaces, "0.2" plus 11 spaces, then three empty cells.
    EXPECT_EQ(zh[kZhFirstTableLine + 1], "    1             " + Gbk("A相电压") + "       " + blank +
                                             blank + "V" + std::string(13, ' ') + "0.2" +
                                             std::string(11, ' ') + blank + blank + blank);
    EXPECT_EQ(zh[kZhFirstTableLine + 19], "    19            " + Gbk("频率") +
                                              std::string(10, ' ') + blank + blank + "Hz" +
                                              std::string(12, ' ') + blank + blank + blank + blank);
    const std::vector<std::string> en = Lines(Report(cells, true));
    // The English layout uses its own item names ("PFa" for row 16), and the unit cell of a power
    // factor is empty.
    EXPECT_EQ(en[kEnFirstTableLine + 15], "    16            PFa" + std::string(11, ' ') + blank +
                                              blank + blank + "0.5" + std::string(11, ' ') + blank +
                                              blank + blank);
    // The Chinese table has 20 lines, header included. The English one has 19, rows 1 to 19 only.
    // Every line is 130 bytes.
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(zh[kZhFirstTableLine + i].size(), 130u) << "Chinese table line " << i;
    for (std::size_t i = 0; i < 19; ++i)
        EXPECT_EQ(en[kEnFirstTableLine + i].size(), 130u) << "English table line " << i;
}

TEST(TestReport, TesterLineTakesTheLastTwoBytesOfTheEntry)
{
    struct Case
    {
        int tester;
        std::string english, chinese;
    } cases[] = {
        {0, "    Tester\xa3\xba  Test 00", "    " + Gbk("测试员：  检 00")},
        {3, "    Tester\xa3\xba  Test 03", "    " + Gbk("测试员：  检 03")},
        {9, "    Tester\xa3\xba  Test 09", "    " + Gbk("测试员：  检 09")},
        {10, "    Tester\xa3\xba  Test ", "    " + Gbk("测试员：  ")}, // no such entry
    };
    const ReportCells cells = InitialTable();
    for (const Case& c : cases) {
        const std::vector<std::string> en = Lines(Report(cells, true, c.tester));
        const std::vector<std::string> zh = Lines(Report(cells, false, c.tester));
        // The tester line is the second-to-last line, just before the date. Entry 10 does not
        // exist, so both lines end right after the label.
        EXPECT_EQ(en[en.size() - 2], c.english) << c.tester;
        EXPECT_EQ(zh[zh.size() - 2], c.chinese) << c.tester;
    }
}

TEST(TestReport, ModelTextGbkCannotHoldBecomesQuestionMarks)
{
    ReportSettings s;
    s.model = "KRV\xF0\x9F\x98\x80"
              "68\xff";
    s.serial = "42";
    const auto report = BuildTestReport(InitialTable(), s, 0, 0, Time(2024, 1, 1, 0, 0, 0));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(Lines(*report)[4], "    " + Gbk("型号:") + "     KRV?68?        S/N:42");
}

// An unencodable character, an invalid byte or a sequence cut short at the end each becomes one
// '?'. The embedded NUL is built with an explicit length so it is not a terminator, and it passes
// through unchanged.
TEST(GbkEncoder, EncodesAndReplacesWhatItCannotHold)
{
    struct Case
    {
        std::string utf8, gbk;
    } cases[] = {
        {"检", "\xbc\xec"},
        {"：", "\xa3\xba"},
        {"允许误差(%)", "\xd4\xca\xd0\xed\xce\xf3\xb2\xee(%)"},
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b"}, // an emoji: no GBK code
        {"a\xff"
         "b",
         "a?b"},             // not UTF-8
        {"a\xe6\xa3", "a?"}, // cut short at the end
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    GbkEncoder gbk;
    // Comparing only makes sense once the converter has been created.
    ASSERT_TRUE(gbk.IsOpen());
    for (const Case& c : cases)
        EXPECT_EQ(gbk.Encode(c.utf8), c.gbk) << c.utf8;
}

TEST(TestReport, DefaultExtensionOnlyWhenTheNameHasNone)
{
    struct Case
    {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"/tmp/20240815", "/tmp/20240815.txt"},
        {"/tmp/r.txt", "/tmp/r.txt"},
        {"/tmp/r.log", "/tmp/r.log"},
        {"/tmp/a.b/report", "/tmp/a.b/report.txt"},
        {"report", "report.txt"},
    };
    // Only a last path component without a dot gets ".txt". The dot in the directory "a.b" does
    // not count.
    for (const Case& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.chosen, "txt"), c.path);
}

class ReportFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock count makes a fresh name each run. create_directory returns false if the name
        // already exists, which stops the test.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir = fs::temp_directory_path() / ("krv68-report-" + std::to_string(stamp));
        ASSERT_TRUE(fs::create_directory(dir));
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(ReportFile, TwoSavesToOneFileGiveTwoReportsBackToBack)
{
    const std::string path = (dir / "20240815.txt").string();
    const std::string earlier = "an earlier line\r\n";
    // A line already in the file shows that saving appends instead of overwriting.
    std::ofstream(path, std::ios::binary) << earlier;
    const std::string first = Report(TableFromFile(), false);
    const std::string second = Report(InitialTable(), true);
    std::string reason;
    ASSERT_TRUE(AppendReportFile(path, first, reason)) << reason;
    ASSERT_TRUE(AppendReportFile(path, second, reason)) << reason;
    // A successful append leaves reason untouched.
    EXPECT_TRUE(reason.empty());
    const std::string file = ReadBytes(path);
    EXPECT_EQ(file, earlier + first + second);
    // the second report's empty first line follows the first one's date directly
    const std::string date = "05" + Gbk("秒");
    // Report uses second 05, so the first report ends with "05" and its unit. The second report's
    // CRLF follows directly, then its English title line.
    EXPECT_NE(file.find(date + "\r\n" + std::string(41, ' ') + "Test Report"), std::string::npos);
}

TEST_F(ReportFile, FailureGivesTheFileAndTheSystemsReason)
{
    // A directory at the target path makes opening that path for writing fail.
    fs::create_directory(dir / "taken.txt");
    // The reason is the system's own text: checked word for word where it is the C library's.
    struct Case
    {
        std::string path;
        const char* posixReason;
    };
    std::vector<Case> cases = {
        {(dir / "missing" / "1.txt").string(), "No such file or directory"},
        {(dir / "taken.txt").string(), "Is a directory"},
    };
    if (fs::exists("/dev/full"))
        cases.push_back({"/dev/full", "No space left on device"}); // opens, but the write fails
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(AppendReportFile(c.path, "report", reason)) << c.path;
        // rfind from position 0 tests for a prefix: the reason must start with the path and ": ".
        ASSERT_EQ(reason.rfind(c.path + ": ", 0), 0u) << reason;
        EXPECT_GT(reason.size(), c.path.size() + 2) << reason;
#ifndef _WIN32
        // The exact C-library wording is only checked off Windows.
        EXPECT_EQ(reason, c.path + ": " + c.posixReason);
#endif
    }
    // A failed append does not create the missing parent directory.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
