// The trend's ring of readings and its reduction to pixel columns.
#include "views/TrendQuantities.h"
#include "views/TrendRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace {

TrendSample Sample(float va)
{
    TrendSample s{};
    s[0] = va;
    s[kTrendQuantities - 1] = -va; // the last quantity, to see the stride is right
    return s;
}

TEST(TrendRing, KeepsTheNewestWhenItWrapsAround)
{
    TrendRing ring(4);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(ring.Append(1000 * i, Sample(static_cast<float>(i))));
    ASSERT_EQ(ring.Size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ring.Time(i), 1000 * static_cast<std::int64_t>(6 + i));
        EXPECT_EQ(ring.Value(i, 0), static_cast<float>(6 + i));
        EXPECT_EQ(ring.Value(i, kTrendQuantities - 1), -static_cast<float>(6 + i));
    }
    EXPECT_EQ(ring.LowerBound(0), 0u);
    EXPECT_EQ(ring.LowerBound(7000), 1u);
    EXPECT_EQ(ring.LowerBound(7001), 2u);
    EXPECT_EQ(ring.LowerBound(10000), 4u);

    // A reading from before the newest (a clock set back) is refused, not sorted in.
    EXPECT_FALSE(ring.Append(8500, Sample(99)));
    EXPECT_EQ(ring.Time(3), 9000);
    EXPECT_TRUE(ring.Append(9000, Sample(1)));

    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
    EXPECT_TRUE(ring.Append(5, Sample(1)));
    EXPECT_EQ(ring.Time(0), 5);
}

// Two hours at the polling rate, every quantity, as floats: about 1.5 MB, fixed from the start
// however many readings pass through.
TEST(TrendRing, MemoryIsBoundedFromTheStart)
{
    TrendRing ring;
    EXPECT_EQ(ring.Capacity(), 12000u);
    const std::size_t bytes = ring.MemoryBytes();
    EXPECT_GE(bytes, 12000u * 31 * sizeof(float));
    EXPECT_LE(bytes, 1'600'000u);
    for (int i = 0; i < 30000; ++i)
        ring.Append(600LL * i, Sample(1));
    EXPECT_EQ(ring.Size(), ring.Capacity());
    EXPECT_EQ(ring.MemoryBytes(), bytes);
    EXPECT_EQ(ring.Time(0), 600LL * (30000 - 12000));
}

// Each column keeps the smallest and largest value of its samples, whatever their order.
TEST(TrendDecimation, KeepsEachColumnsMinAndMax)
{
    TrendRing ring(1000);
    // 100 samples 100 ms apart; values go up and down so every column of 10 has its own
    // extremes somewhere in the middle.
    std::vector<float> values(100);
    for (int i = 0; i < 100; ++i) {
        values[i] = static_cast<float>((i * 37) % 101) - 50.0f;
        ring.Append(100 * i, Sample(values[i]));
    }
    const auto columns = DecimateTrend(ring, 0, 0, 10000, 10);
    ASSERT_EQ(columns.size(), 10u);
    for (int c = 0; c < 10; ++c) {
        const auto first = values.begin() + 10 * c;
        const auto [lo, hi] = std::minmax_element(first, first + 10);
        EXPECT_EQ(columns[c].column, c);
        EXPECT_EQ(columns[c].min, *lo);
        EXPECT_EQ(columns[c].max, *hi);
        EXPECT_EQ(columns[c].minFirst, lo < hi) << "column " << c;
        EXPECT_EQ(columns[c].gapBefore, c == 0) << "nothing before the first sample";
    }
    // More columns than samples: one column per sample, none empty, none invented.
    const auto fine = DecimateTrend(ring, kTrendQuantities - 1, 0, 10000, 1000);
    ASSERT_EQ(fine.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(fine[i].column, 10 * i);
        EXPECT_EQ(fine[i].min, -values[i]);
        EXPECT_EQ(fine[i].max, -values[i]);
    }
}

// Readings further apart than the gap time break the line; the sample before the window
// decides about the first column; a window without samples has no columns.
TEST(TrendDecimation, MarksGaps)
{
    TrendRing ring(100);
    const std::int64_t times[] = {0, 600, 1200, 1800, 9000, 9600, 10200, 12300};
    for (std::int64_t t : times)
        ring.Append(t, Sample(static_cast<float>(t)));

    const auto cols = DecimateTrend(ring, 0, 0, 13000, 130); // 100 ms a column
    std::vector<int> gaps;
    for (const TrendColumn& c : cols)
        if (c.gapBefore)
            gaps.push_back(c.column);
    EXPECT_EQ(gaps, (std::vector<int>{0, 90, 123}));

    // The window opens after 600: the sample at 600 is 600 ms before 1200, no gap.
    const auto later = DecimateTrend(ring, 0, 1000, 2000, 10);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_FALSE(later[0].gapBefore);
    // Opening inside the long pause: its first sample follows a gap.
    const auto afterPause = DecimateTrend(ring, 0, 5000, 13000, 80);
    ASSERT_FALSE(afterPause.empty());
    EXPECT_TRUE(afterPause[0].gapBefore);
    EXPECT_EQ(afterPause[0].min, 9000.0f);

    // A gap inside one wide column marks that column.
    const auto wide = DecimateTrend(ring, 0, 0, 13000, 1);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_TRUE(wide[0].gapBefore);
    EXPECT_EQ(wide[0].min, 0.0f);
    EXPECT_EQ(wide[0].max, 12300.0f);

    EXPECT_TRUE(DecimateTrend(ring, 0, 2000, 8000, 10).empty());
    EXPECT_TRUE(DecimateTrend(ring, 0, 0, 0, 10).empty());
    EXPECT_TRUE(DecimateTrend(ring, 0, 0, 1000, 0).empty());
    EXPECT_TRUE(DecimateTrend(ring, kTrendQuantities, 0, 1000, 10).empty());
}

TEST(TrendQuantities, GroupsCoverEveryQuantityOnceWithOneUnitEach)
{
    std::set<int> seen;
    for (const TrendGroup& g : TrendGroups())
        for (int q = g.first; q < g.first + g.count; ++q)
            EXPECT_TRUE(seen.insert(q).second) << q;
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTrendQuantities));
    EXPECT_EQ(*seen.rbegin(), kTrendQuantities - 1);

    const struct
    {
        int quantity;
        const char* unit;
        double value;
        const char* text;
    } rows[] = {
        {0, "V", 230.154, "230.15 V"}, {8, "A", 5.0, "5.000 A"},   {13, "%", 12.34, "12.3 %"},
        {14, "Hz", 50, "50.00 Hz"},    {18, "W", -0.06, "-0.1 W"}, {26, "va", 1, "1.0 va"},
        {30, "PF", -0.9984, "-0.998"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(TrendUnit(r.quantity), r.unit);
        EXPECT_EQ(FormatTrendValue(r.quantity, r.value), r.text);
    }
    EXPECT_EQ(TrendUnit(31), "");
}

// The cursor finds the reading under it, or none inside a gap.
TEST(TrendQuantities, CursorReadout)
{
    TrendRing ring(10);
    TrendSample s{};
    s[0] = 230.154f;
    s[8] = 5.0f;
    s[30] = 0.9984f;
    ring.Append(1000, s);
    s[0] = 231.0f;
    ring.Append(1600, s);
    ring.Append(9000, s);
    const struct
    {
        std::int64_t at;
        std::optional<std::size_t> sample;
    } rows[] = {{-1, std::nullopt}, {0, 0}, {1250, 0}, {1250, 0}, {1350, 1}, {2600, 1},
                {2700, std::nullopt}, {8000, 2}, {20000, std::nullopt}};
    for (const auto& r : rows)
        EXPECT_EQ(NearestTrendSample(ring, r.at, 1000), r.sample) << r.at;
    EXPECT_FALSE(NearestTrendSample(TrendRing(4), 0, 1000));

    const int quantities[] = {0, 8, 30};
    EXPECT_EQ(TrendReadout(ring, 0, quantities), "Va 230.15 V  Ia 5.000 A  PFtot 0.998");
    EXPECT_EQ(TrendReadout(ring, 3, quantities), "");
}

TEST(TrendSample, FromTheRealTimeBlock)
{
    std::vector<int> r(51, 0);
    r[40] = 2;
    r[41] = 1;
    r[0] = 23015;
    r[6] = 1500;
    r[10] = 0xFFFF;
    r[11] = 0xFFFF;
    TrendSample s{};
    ASSERT_TRUE(TrendSampleFromRegisters(r, &s));
    EXPECT_FLOAT_EQ(s[0], 230.15f);
    EXPECT_FLOAT_EQ(s[8], 3.0f);
    EXPECT_FLOAT_EQ(s[18], -0.2f);
    r.pop_back();
    EXPECT_FALSE(TrendSampleFromRegisters(r, &s));
}

} // namespace
