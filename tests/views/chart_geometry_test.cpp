#include "views/BarChartGeometry.h"
#include "views/LedGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(ChartColour, DarkenIsAbsoluteDifferencePerChannel)
{
    EXPECT_EQ(BarChartGeometry::Darken({40, 100, 255}, 100), (ChartRgb{60, 0, 155}));
    EXPECT_EQ(BarChartGeometry::Darken({0, 86, 200}, 86), (ChartRgb{86, 0, 114}));
}

TEST(ChartColour, BlendUsesIntegerPercent)
{
    // b + (a - b) * p / 100, truncated toward zero.
    EXPECT_EQ(BarChartGeometry::Blend({155, 155, 100}, {255, 255, 240}, 40),
              (ChartRgb{215, 215, 184}));
    EXPECT_EQ(BarChartGeometry::Blend({0, 0, 0}, {255, 255, 255}, 37), (ChartRgb{161, 161, 161}));
    EXPECT_EQ(BarChartGeometry::Blend({10, 20, 30}, {1, 2, 3}, 100), (ChartRgb{10, 20, 30}));
}

TEST(ChartColour, ShadingColumns)
{
    struct Case
    {
        ChartRgb colour;
        int j;
        int barWidth;
        ChartRgb expected;
    };
    const Case cases[] = {
        // Left half washed with white, 37 % colour at the first column.
        {{255, 0, 0}, 1, 16, {226, 191, 191}},
        {{255, 0, 0}, 7, 16, {223, 117, 117}},
        // From the middle on: plain ramp from darken(c, 86) towards c.
        {{255, 0, 0}, 8, 16, {212, 43, 43}},
        {{255, 0, 0}, 14, 16, {244, 11, 11}},
        {{255, 255, 0}, 8, 16, {212, 212, 43}},
        // The white share is capped: at 100 % the ramp colour shows unwashed.
        {{255, 0, 0}, 19, 40, {209, 46, 46}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarChartGeometry::ColumnColour(c.colour, c.j, c.barWidth), c.expected)
            << "column " << c.j << " of " << c.barWidth;
}

TEST(ChartColour, CornerFrameAndGrid)
{
    const ChartRgb bg{255, 255, 240};
    EXPECT_EQ(BarChartGeometry::CornerColour({255, 255, 0}, bg), (ChartRgb{215, 215, 184}));
    EXPECT_EQ(BarChartGeometry::FrameColour(bg), (ChartRgb{155, 155, 140}));
    EXPECT_EQ(BarChartGeometry::GridColour({240, 240, 240}), (ChartRgb{190, 190, 190}));
    EXPECT_EQ(BarChartGeometry::FrameColour({40, 40, 40}), (ChartRgb{60, 60, 60}));
}

BarChartGeometry Layout(int w, int h, int bars, bool labels = true, bool values = true)
{
    BarChartGeometry g;
    g.width = w;
    g.height = h;
    g.barCount = bars;
    g.showLabels = labels;
    g.showValues = values;
    g.UpdateMargin();
    return g;
}

TEST(ChartLayout, BarTopsAndBaseline)
{
    struct Case
    {
        bool labels;
        bool values;
        double value;
        int top;
        int baseline;
    };
    // Picture 700 × 174.
    const Case cases[] = {
        {true, true, 30, 10, 142}, // full scale: 10 below the picture's top
        {true, true, 15, 76, 142}, // half of the 132-pixel value area
        {true, true, 0, 142, 142},
        {true, true, 45, -56, 142}, // beyond full scale runs off the
                                    // top
        {false, true, 30, 10, 152},
        {true, false, 30, 0, 142},
        {false, false, 30, 0, 152},
    };
    for (const Case& c : cases) {
        const BarChartGeometry g = Layout(700, 174, 30, c.labels, c.values);
        EXPECT_EQ(g.Baseline(), c.baseline);
        EXPECT_EQ(g.BarTop(c.value), c.top)
            << c.value << " labels " << c.labels << " values " << c.values;
        EXPECT_EQ(g.BarTop(c.value) + g.BarPixels(c.value), g.Baseline());
    }
}

TEST(ChartLayout, ScaleToLargest)
{
    BarChartGeometry g = Layout(700, 174, 3);
    g.scaleToLargest = true;
    g.largest = 60;
    EXPECT_EQ(g.BarTop(60), 10);
    EXPECT_EQ(g.BarPixels(30), 66);
    g.largest = 0; // an empty list counts as 1
    EXPECT_EQ(g.BarPixels(0.5), 66);
}

TEST(ChartLayout, HeightsTruncateAndStayBounded)
{
    const BarChartGeometry g = Layout(700, 174, 1);
    EXPECT_EQ(g.BarPixels(1.0), 4); // 4.4
    EXPECT_EQ(g.ShadePixels(1.0), 2);
    EXPECT_EQ(g.BarPixels(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(g.BarPixels(1e300), 1000000);
    EXPECT_EQ(g.BarPixels(-1e300), -1000000);
}

TEST(ChartLayout, BarsAreCentred)
{
    const BarChartGeometry g = Layout(700, 174, 30);
    EXPECT_EQ(g.TotalWidth(), 600);
    EXPECT_DOUBLE_EQ(g.leftMargin, 50.0);
    EXPECT_EQ(g.BarLeft(0), 50);
    EXPECT_EQ(g.BarLeft(29), 630);
    // A picture narrower than the bars: a negative margin cuts bars off at both ends.
    const BarChartGeometry narrow = Layout(500, 174, 30);
    EXPECT_EQ(narrow.BarLeft(0), -50);
    // An odd difference: the margin keeps the half pixel, the bar position truncates it.
    const BarChartGeometry odd = Layout(701, 174, 30);
    EXPECT_DOUBLE_EQ(odd.leftMargin, 50.5);
    EXPECT_EQ(odd.BarLeft(1), 70);
}

TEST(ChartLayout, TextRectangles)
{
    const BarChartGeometry g = Layout(700, 174, 30);
    EXPECT_EQ(g.ValueRect(0, 30), (ChartRect{50, 0, 69, 10}));
    EXPECT_EQ(g.LabelRect(1, 15), (ChartRect{70, 142, 89, 152}));
    EXPECT_EQ(g.TitleBand(), (ChartRect{0, 154, 700, 174}));
    EXPECT_EQ(g.TitleShadowBand(), (ChartRect{2, 156, 700, 174}));
    EXPECT_EQ(g.GridBottom(), 141);
    EXPECT_EQ(g.LabelBandTop(), 143);
    EXPECT_EQ(Layout(700, 174, 30, false).GridBottom(), 151);
}

TEST(ChartLayout, ValueTexts)
{
    BarChartGeometry g;
    EXPECT_EQ(g.ValueText(12.3), "12.30");
    EXPECT_EQ(g.ValueText(0), "0.00");
    EXPECT_EQ(g.ValueText(6553.5), "6553.50");
    g.valueMode = 0;
    g.largest = 0; // divides by 1 until a bar is added
    EXPECT_EQ(g.ValueText(0.5), "50.0%");
    g.largest = 20;
    EXPECT_EQ(g.ValueText(5), "25.0%");
    EXPECT_EQ(g.ValueText(20), "100.0%");
}

// A proportional face: digits 0.55 em, the point and the percent sign narrower or wider.
int TextWidth(const std::string& text, int pixels)
{
    double em = 0;
    for (char c : text)
        em += c == '.' ? 0.3 : c == '%' ? 0.9 : 0.55;
    return static_cast<int>(std::ceil(em * pixels));
}

void ExpectNoOverlap(const BarChartGeometry::ValuePlacement& placed, const std::string& what)
{
    for (std::size_t i = 0; i < placed.rects.size(); ++i)
        for (std::size_t j = i + 1; j < placed.rects.size(); ++j)
            if (placed.rects[i] && placed.rects[j]) {
                EXPECT_FALSE(placed.rects[i]->Intersects(*placed.rects[j]))
                    << what << ": values " << i << " and " << j << " overlap";
            }
}

// Thirty harmonic orders in a picture just wide enough for their bars (the harmonic view's
// charts at the program's window size): no two value texts may share a pixel.
TEST(ChartValueTexts, NeverOverlap)
{
    struct Case
    {
        const char* what;
        double low, high; // values alternate between the two
        int smallest;
    };
    const Case cases[] = {
        {"0.10/0.20", 0.10, 0.20, 8},
        {"equal 0.10", 0.10, 0.10, 8},
        {"12.34/0.05", 12.34, 0.05, 8},
        {"28.88/29.99", 28.88, 29.99, 8},
        {"too wide for 8 px", 1234.56, 1234.57, 8},
    };
    for (const Case& c : cases) {
        BarChartGeometry g = Layout(600, 173, 30);
        std::vector<double> values;
        for (int i = 0; i < 30; ++i)
            values.push_back(i % 2 ? c.high : c.low);
        const auto placed = g.PlaceValueTexts(values, 10, c.smallest, TextWidth);
        ASSERT_EQ(placed.rects.size(), values.size()) << c.what;
        EXPECT_GE(placed.pixelSize, c.smallest) << c.what;
        EXPECT_LE(placed.pixelSize, 10) << c.what;
        ExpectNoOverlap(placed, c.what);
        EXPECT_TRUE(placed.rects.front().has_value()) << c.what;
        for (const auto& r : placed.rects)
            if (r) {
                EXPECT_GE(r->left, 0) << c.what;
                EXPECT_LE(r->right, g.width) << c.what;
            }
    }
}

TEST(ChartValueTexts, ShrinkBeforeLeavingOut)
{
    // "0.10" is 2 px too wide for a 20 px pitch at 10 px, fits at 9 px: all shown at 9.
    const auto small =
        Layout(640, 173, 30).PlaceValueTexts(std::vector<double>(30, 0.10), 10, 8, TextWidth);
    EXPECT_EQ(small.pixelSize, 9);
    for (const auto& r : small.rects)
        EXPECT_TRUE(r.has_value());
    // Pulled inside a picture with no margin, the first text meets the second: one size less.
    const BarChartGeometry g = Layout(600, 173, 30);
    EXPECT_EQ(g.PlaceValueTexts(std::vector<double>(30, 0.10), 10, 8, TextWidth).pixelSize, 8);
    // With room, texts keep the chart's own size, centred over their bars, bottom on the bar top.
    BarChartGeometry wide = Layout(1200, 173, 30);
    wide.gap = 10;
    wide.UpdateMargin();
    const auto roomy = wide.PlaceValueTexts(std::vector<double>(30, 0.10), 10, 8, TextWidth);
    EXPECT_EQ(roomy.pixelSize, 10);
    const ChartRect bar = wide.BarRect(3, 0.10);
    ASSERT_TRUE(roomy.rects[3].has_value());
    EXPECT_EQ(roomy.rects[3]->left + roomy.rects[3]->right, bar.left + bar.right);
    EXPECT_EQ(roomy.rects[3]->bottom, bar.top);
    // Too wide even at the smallest size: every other text stays, the rest is left out.
    const auto crowded = g.PlaceValueTexts(std::vector<double>(30, 1234.56), 10, 8, TextWidth);
    EXPECT_EQ(crowded.pixelSize, 8);
    int shown = 0;
    for (const auto& r : crowded.rects)
        shown += r.has_value();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 30);
}

TEST(ChartLayout, HitTest)
{
    struct Case
    {
        int x;
        int rectWidth; // 700: copied 1:1; 350: stretched to half
        int index;
    };
    const Case cases[] = {
        {50, 700, 0},   {31, 700, 0}, // left of the first bar by less than a pitch
        {30, 700, -1},  {0, 700, -1},   {69, 700, 0},
        {70, 700, 1},   {649, 700, 29}, {650, 700, -1}, // right of the last bar
        {699, 700, -1}, {25, 350, 0},   {16, 350, 0},
        {15, 350, -1},  {324, 350, 29}, {325, 350, -1},
    };
    const BarChartGeometry g = Layout(700, 174, 30);
    for (const Case& c : cases)
        EXPECT_EQ(g.HitTest(c.x, c.rectWidth), c.index) << "x " << c.x << " in " << c.rectWidth;
    EXPECT_EQ(Layout(700, 174, 0).HitTest(350, 700), -1);
    EXPECT_EQ(Layout(0, 0, 0).HitTest(0, 0), -1);
}

TEST(ChartTooltip, Text)
{
    EXPECT_EQ(BarChartGeometry::TooltipText("5", 1.234), "NO.5\nValue:1.23\n\n");
    EXPECT_EQ(BarChartGeometry::TooltipText("31", 0), "NO.31\nValue:0.00\n\n");
}

TEST(ChartTooltip, PlacementStaysOnScreen)
{
    struct Case
    {
        ChartPoint cursor;
        ChartRect screen;
        ChartPoint at;
    };
    const ChartRect screen{0, 0, 1280, 1024};
    const Case cases[] = {
        {{100, 100}, screen, {110, 120}},
        {{1029, 100}, screen, {1039, 120}}, // right edge 1279: still fits
        {{1030, 100}, screen, {1036, 120}}, // reaches the screen width: 4 pixels inside
        {{1270, 100}, screen, {1036, 120}},
        {{100, 903}, screen, {110, 923}},
        {{100, 904}, screen, {110, 924}}, // reaches the bottom: ends at it
        {{100, 1020}, screen, {110, 924}},
        {{1279, 1023}, screen, {1036, 924}},
        {{2500, 10}, {1280, 0, 2560, 1024}, {2316, 30}}, // a second screen to the right
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarChartGeometry::PlaceTip(c.cursor, c.screen), c.at)
            << c.cursor.x << "," << c.cursor.y;
}

TEST(LedGeometry, ColoursAndRoundBox)
{
    EXPECT_EQ(LedGeometry::LitColour(LedGeometry::Red), 0xFF0000u);
    EXPECT_EQ(LedGeometry::LitColour(LedGeometry::Green), 0x00FF00u);
    EXPECT_EQ(LedGeometry::LitColour(LedGeometry::Blue), 0x0000FFu);
    EXPECT_EQ(LedGeometry::LitColour(LedGeometry::Yellow), 0xFFFF00u);
    EXPECT_FALSE(LedGeometry::LitColour(2005).has_value());
    EXPECT_FALSE(LedGeometry::LitColour(3001).has_value());

    const LedGeometry::Box tall = LedGeometry::CircleBox(33, 36);
    EXPECT_EQ(tall.left, 0);
    EXPECT_EQ(tall.top, 1);
    EXPECT_EQ(tall.side, 33);
    const LedGeometry::Box wide = LedGeometry::CircleBox(40, 33);
    EXPECT_EQ(wide.left, 3);
    EXPECT_EQ(wide.top, 0);
    EXPECT_EQ(wide.side, 33);
}

} // namespace
