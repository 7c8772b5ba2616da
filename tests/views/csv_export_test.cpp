// The CSV texts of an exported view and of the trend.
#include "views/CsvExport.h"

#include <gtest/gtest.h>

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
    for (const auto& r : rows)
        EXPECT_EQ(CsvField(r.in), r.out) << r.in;
    const std::string fields[] = {"a", "b,c", ""};
    EXPECT_EQ(CsvLine(fields), "a,\"b,c\",\r\n");
}

TEST(Csv, GridsUnderAHeaderLine)
{
    const ExportHeader header{"Real-time measuring", "/dev/pts/3", 7, "2024-05-01T12:00:00+02:00"};
    const GridTexts first = {{"Vph-N", "", "Active power", ""}, {"Va", "230.15V", "Pa", "-1.0W"}};
    const GridTexts second = {{"PFa", "0.998 "}};
    const GridTexts grids[] = {first, second};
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
    EXPECT_EQ(FormatIsoTime(0, 0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(FormatIsoTime(1714557600600LL, 120), "2024-05-01T12:00:00.600+02:00");
    EXPECT_EQ(FormatIsoTime(1714557600600LL, -330, false), "2024-05-01T04:30:00-05:30");
    EXPECT_EQ(FormatIsoTime(951782400000LL, 0, false), "2000-02-29T00:00:00Z");
}

TEST(Csv, TrendWindowWithIsoTimes)
{
    TrendRing ring(10);
    TrendSample s{};
    for (int i = 0; i < 5; ++i) {
        s[0] = 230.0f + static_cast<float>(i);
        s[27] = 0.5f;
        ring.Append(1714557600000LL + 600 * i, s);
    }
    const ExportHeader header{"Trend", "COM3", 1, "2024-05-01T10:00:03Z"};
    const int quantities[] = {0, 27};
    EXPECT_EQ(TrendCsv(header, ring, quantities, 1714557600600LL, 1714557601800LL, 0),
              "View,Trend,Port,COM3,Address,1,Time,2024-05-01T10:00:03Z\r\n"
              "Time,Va (V),PFa (PF)\r\n"
              "2024-05-01T10:00:00.600Z,231.00,0.500\r\n"
              "2024-05-01T10:00:01.200Z,232.00,0.500\r\n");
}

TEST(Csv, SuggestedNames)
{
    EXPECT_EQ(SuggestedExportName("Real-time measuring", "20240501-120000", "csv"),
              "Real_time_measuring_20240501-120000.csv");
    EXPECT_EQ(SuggestedExportName("DI/DO", "", "csv"), "DI_DO.csv");
    EXPECT_EQ(SuggestedExportName("仪表校准", "x", "png"), "view_x.png");
}

} // namespace
