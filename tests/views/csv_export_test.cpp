// The CSV texts of an exported view and of the trend; the tables a spreadsheet can sum.
#include "views/AlarmCodec.h"
#include "views/CsvExport.h"
#include "views/DioCodec.h"
#include "views/ExportTable.h"
#include "views/HarmonicCodec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

TEST(Csv, QuotesOnlyWhatNeedsIt)
{
    const struct
    {
        const char* in;
        const char* out;
    } rows[] = {
        {"230.15V", "230.15V"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"0.998 ", "\"0.998 \""},
        {" lead", "\" lead\""},
        {"设备设置", "设备设置"},
    };
    // A field is quoted when it holds a comma, a quote, CR or LF, or a leading or trailing space.
    // Inner quotes are doubled, and non-ASCII text passes through unquoted.
    for (const auto& r : rows)
        EXPECT_EQ(CsvField(r.in), r.out) << r.in;
    const std::string fields[] = {"a", "b,c", ""};
    // Fields are joined by commas and the line ends in CRLF, so an empty last field leaves a
    // trailing comma.
    EXPECT_EQ(CsvLine(fields), "a,\"b,c\",\r\n");
}

TEST(Csv, GridsUnderAHeaderLine)
{
    const ExportHeader header{"Real-time measuring", "/dev/pts/3", 7, "2024-05-01T12:00:00+02:00"};
    const GridTexts first = {{"Vph-N", "", "Active power", ""}, {"Va", "230.15V", "Pa", "-1.0W"}};
    const GridTexts second = {{"PFa", "0.998 "}};
    const GridTexts grids[] = {first, second};
    // The header line alternates names and values. Each grid row becomes one line, and one empty
    // line separates grids, with none after the last.
    EXPECT_EQ(
        GridCsv(header, grids),
        "View,Real-time measuring,Port,/dev/pts/3,Address,7,Time,2024-05-01T12:00:00+02:00\r\n"
        "Vph-N,,Active power,\r\n"
        "Va,230.15V,Pa,-1.0W\r\n"
        "\r\n"
        "PFa,\"0.998 \"\r\n");
}

TEST(Csv, IsoTimes)
{
    // Arguments are milliseconds since the epoch and an offset in minutes. Offset 0 prints Z, and
    // a non-zero offset shifts the clock and prints ±hh:mm, e.g. -330 gives -05:30. The false
    // argument drops the milliseconds. The last case is a leap day in a year divisible by 400.
    EXPECT_EQ(FormatIsoTime(0, 0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(FormatIsoTime(1714557600600LL, 120), "2024-05-01T12:00:00.600+02:00");
    EXPECT_EQ(FormatIsoTime(1714557600600LL, -330, false), "2024-05-01T04:30:00-05:30");
    EXPECT_EQ(FormatIsoTime(951782400000LL, 0, false), "2000-02-29T00:00:00Z");
}

// The German locale's name on this system: glibc's, or the C runtime's on Windows.
const char* const kGerman[] = {"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252"};

// Sets a locale for the life of the object; "" when the system lacks it. "de_DE.UTF-8" stands
// for the German locale under whichever name the system knows it.
class LocaleScope
{
public:
    explicit LocaleScope(const char* name)
    {
        // The returned name is copied because a later setlocale call may overwrite it.
        m_previous = std::setlocale(LC_ALL, nullptr);
        if (std::string(name) == kGerman[0]) {
            // Names are tried in order, and the first one the system accepts wins. If none is
            // accepted, m_ok stays false.
            for (const char* german : kGerman)
                if ((m_ok = std::setlocale(LC_ALL, german) != nullptr))
                    break;
        } else {
            m_ok = std::setlocale(LC_ALL, name) != nullptr;
        }
    }
    // Restores the saved locale even when an ASSERT leaves the test early.
    ~LocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

// The C library's own decimal point, under the German locale the tests use (scripts/setup.sh
// makes it): a comma, which no export may write.
TEST(Csv, GermanLocaleIsThereAndUsesAComma)
{
    LocaleScope german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok()) << "de_DE.UTF-8 missing: run scripts/setup.sh";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 230.0);
    // This proves printf writes a comma under this locale, so the export tests below would catch a
    // formatter that depends on the locale.
    EXPECT_STREQ(text, "230,00");
}

TEST(Csv, TrendWindowWithIsoTimes)
{
    // Each export runs under both locales, so any decimal comma leaking into TrendCsv fails the
    // comparison.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        LocaleScope scope(locale);
        ASSERT_TRUE(scope.Ok());
        // The ring holds ten samples, appended 600 ms apart from the first timestamp. Slots 0 and
        // 27 carry Va and PFa, as the column headers show.
        TrendRing ring(10);
        TrendSample s{};
        for (int i = 0; i < 5; ++i) {
            s[0] = 230.0f + static_cast<float>(i);
            s[27] = 0.5f;
            ring.Append(1714557600000LL + 600 * i, s);
        }
        const ExportHeader header{"Trend", "COM3", 1, "2024-05-01T10:00:03Z"};
        const int quantities[] = {0, 27};
        // The window opens 600 ms and closes 1800 ms after the first sample, and only the samples
        // at 600 and 1200 are printed. So the start is inclusive and the end exclusive. The final
        // 0 is the offset, which gives Z times. Va uses two decimals and PFa three.
        EXPECT_EQ(TrendCsv(header, ring, quantities, 1714557600600LL, 1714557601800LL, 0),
                  "View,Trend,Port,COM3,Address,1,Time,2024-05-01T10:00:03Z\r\n"
                  "Time,Va (V),PFa (PF)\r\n"
                  "2024-05-01T10:00:00.600Z,231.00,0.500\r\n"
                  "2024-05-01T10:00:01.200Z,232.00,0.500\r\n");
    }
}

TEST(Csv, SuggestedNames)
{
    // Spaces, hyphens and slashes become underscores. An empty stamp drops its underscore, and a
    // title with no ASCII letters left becomes "view".
    EXPECT_EQ(SuggestedExportName("Real-time measuring", "20240501-120000", "csv"),
              "Real_time_measuring_20240501-120000.csv");
    EXPECT_EQ(SuggestedExportName("DI/DO", "", "csv"), "DI_DO.csv");
    EXPECT_EQ(SuggestedExportName("仪表校准", "x", "png"), "view_x.png");
}

TEST(ExportTable, SplitsANumberFromItsUnit)
{
    const struct
    {
        const char* text;
        const char* number; // nullptr: not a number with a unit
        const char* unit;
    } rows[] = {
        {"230.00V", "230.00", "V"},
        {"-10.0W", "-10.0", "W"},
        {"0.3kWh", "0.3", "kWh"},
        {" 1.5 % ", "1.5", "%"},
        {"12345kvarh", "12345", "kvarh"},
        {"0.998 ", nullptr, ""},
        {"230", nullptr, ""},
        {"Va", nullptr, ""},
        {"3P4W", nullptr, ""},
        {"12:30:05", nullptr, ""},
        {"2024-05-01", nullptr, ""},
        {"1.2.3V", nullptr, ""},
        {".5V", nullptr, ""},
        {"5.V", nullptr, ""},
        {"", nullptr, ""},
        {"1,5V", nullptr, ""},
        {"DI1 OFF", nullptr, ""},
        {"1st Voltage", nullptr, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        std::string number, unit;
        // The result is true only for a number followed by a unit. Number and unit are compared
        // only then, since a rejected text gives no split.
        ASSERT_EQ(SplitNumberAndUnit(r.text, &number, &unit), r.number != nullptr);
        if (r.number) {
            EXPECT_EQ(number, r.number);
            EXPECT_EQ(unit, r.unit);
        }
    }
}

// Each layout the views use: label and value side by side, values under a header row, a header
// that is the unit already, mixed units in one column, a value with nowhere to put its unit.
TEST(ExportTable, NumbersBareUnitsInTheirHeaders)
{
    const struct
    {
        const char* name;
        GridTexts shown;
        GridTexts exported;
    } rows[] = {
        {"label and value pairs",
         {{"", "", "", ""}, {"Va", "230.00V", "Pa", "-10.0W"}, {"Ia", "5.000A", "PFa", "0.998 "}},
         {{"", "", "", ""},
          {"Va (V)", "230.00", "Pa (W)", "-10.0"},
          {"Ia (A)", "5.000", "PFa", "0.998 "}}},
        {"labels with a colon",
         {{"Current", ""}, {"Ia:", "1.250A"}},
         {{"Current", ""}, {"Ia (A):", "1.250"}}},
        {"header is the unit",
         {{"", "kWh", "kvarh"}, {"Imp", "1234.5kWh", "12.0kvarh"}, {"Exp", "0.3kWh", "0.0kvarh"}},
         {{"", "kWh", "kvarh"}, {"Imp", "1234.5", "12.0"}, {"Exp", "0.3", "0.0"}}},
        {"header row over a column",
         {{"", "THD", ""}, {"", "Phase A", "Phase B"}, {"Voltage", "1.5%", "2.0%"}},
         {{"", "THD", ""}, {"", "Phase A (%)", "Phase B (%)"}, {"Voltage", "1.5", "2.0"}}},
        {"no label for the value", {{"230.00V", "5.000A"}}, {{"230.00V", "5.000A"}}},
        {"texts untouched",
         {{"Time", "2024-05-01 12:00"}, {"State", "ON"}},
         {{"Time", "2024-05-01 12:00"}, {"State", "ON"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A value's unit moves into its label on the left, before any colon, e.g. "Va" becomes "Va
        // (V)". If the header above already is the unit, the value is only stripped. If a header
        // row sits above, the unit goes into that header instead. Texts that are not a number with
        // a unit, or values with no label, stay as shown.
        EXPECT_EQ(NumbersWithUnitsInHeaders(r.shown), r.exported);
    }
}

// The views drawn as colours, lamps and bars export their states and values as numbers; a
// state no reply has brought stays empty.
TEST(ExportTable, AlarmDioAndHarmonicTables)
{
    const std::vector<int> status{0x0081}; // Voltage Upper limit, Voltage Phase lose
    const auto alarms = AlarmExportRows(status);
    // One header row plus one row per alarm bit, with 1 for active and 0 for inactive.
    ASSERT_EQ(alarms.size(), 1u + kAlarmCount);
    EXPECT_EQ(alarms[0], (std::vector<std::string>{"Alarm Type", "Active"}));
    EXPECT_EQ(alarms[1], (std::vector<std::string>{"Voltage Upper limit", "1"}));
    EXPECT_EQ(alarms[2], (std::vector<std::string>{"Voltage Lower limit", "0"}));
    EXPECT_EQ(alarms[8], (std::vector<std::string>{"Voltage Phase lose", "1"}));
    // With no status word every state cell stays empty instead of reading 0.
    for (const auto& row : AlarmExportRows({})) {
        if (row[0] != "Alarm Type")
            EXPECT_EQ(row[1], "") << row[0];
    }

    // Relays have no reply here, so their state cells stay empty.
    const auto dio = DioExportRows(DioLamps{true, false}, std::nullopt);
    EXPECT_EQ(dio, (std::vector<std::vector<std::string>>{{"Group", "Item", "State (1 = ON)"},
                                                          {"Digital input", "DI0", "1"},
                                                          {"Digital input", "DI1", "0"},
                                                          {"Relay output", "DO0", ""},
                                                          {"Relay output", "DO1", ""}}));

    std::vector<int> regs(kHarmonicCount, 0);
    regs[0] = 15;   // order 2: 1.5 %
    regs[29] = 123; // order 31: 12.3 %
    const std::vector<HarmonicBar> phases[] = {{}, DecodeHarmonicBars(regs), {}};
    // The German locale is active while the rows are built, yet 1.5 and 12.3 keep a dot.
    LocaleScope german("de_DE.UTF-8");
    // Only the phase with bars contributes rows, named after that phase (index 1 gives Ib). Empty
    // phases add nothing, which leaves one header plus thirty orders.
    const auto harmonics = HarmonicExportRows(HarmonicPage::Current, phases);
    ASSERT_EQ(harmonics.size(), 1u + kHarmonicCount);
    EXPECT_EQ(harmonics[0], (std::vector<std::string>{"Phase", "Order", "Value", "Unit"}));
    EXPECT_EQ(harmonics[1], (std::vector<std::string>{"Ib", "2", "1.5", "%"}));
    EXPECT_EQ(harmonics[2], (std::vector<std::string>{"Ib", "3", "0.0", "%"}));
    EXPECT_EQ(harmonics[30], (std::vector<std::string>{"Ib", "31", "12.3", "%"}));
}

} // namespace
