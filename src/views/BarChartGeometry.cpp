/*
 * Turns the fields the widget fills in into pixel positions, colours and texts, using only integer
 * and double arithmetic with no window involved. The vertical bands come from the height and the
 * label and value flags. A bar's left edge comes from the kept margin and the pitch, and its
 * height from either the fixed full scale or the largest value. PlaceValueTexts tries font sizes
 * from large to small until the value texts stop overlapping. HitTest maps an x in a possibly
 * stretched rectangle back to a bar index. Number texts go through to_chars, so they do not depend
 * on the locale.
 */
#include "BarChartGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Far beyond any picture, small enough to add and subtract pixel offsets to safely.
constexpr double kPixelLimit = 1.0e6;

// NaN gives 0, and infinities or huge heights are clamped to ±1e6 before the cast, so the
// conversion to int is always defined: a height of 1e300 becomes 1000000.
int Truncate(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// printf's "%.<decimals>f" in the C locale, whatever locale the process runs in.
std::string Fixed(double v, int decimals)
{
    // At the 1 or 2 decimals used here, the fixed form of any finite double fits: up to 309
    // integer digits, a sign, a point and the decimals.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // to_chars writes no terminating null, so the text is taken as the range up to res.ptr.
    return std::string(buf, res.ptr);
}

} // namespace

ChartRgb BarChartGeometry::Darken(ChartRgb c, int k)
{
    return {std::abs(c.r - k), std::abs(c.g - k), std::abs(c.b - k)};
}

ChartRgb BarChartGeometry::Blend(ChartRgb a, ChartRgb b, int percent)
{
    // Percent 100 gives a and 0 gives b; a=0, b=255 at 40 gives 255 + (-255)*40/100 = 153.
    return {b.r + (a.r - b.r) * percent / 100, b.g + (a.g - b.g) * percent / 100,
            b.b + (a.b - b.b) * percent / 100};
}

ChartRgb BarChartGeometry::ColumnColour(ChartRgb c, int j, int barWidth)
{
    // The ramp runs from the darkened colour at j=0 to c at j=barWidth. For a channel of 200 and
    // barWidth 16, from is 114 and j=8 gives 114 + 8*86/16 = 157. The divisor is at least 1, so a
    // zero width cannot divide by zero.
    const ChartRgb from = Darken(c, 86);
    const int w = std::max(barWidth, 1);
    ChartRgb col{from.r + j * (c.r - from.r) / w, from.g + j * (c.g - from.g) / w,
                 from.b + j * (c.b - from.b) / w};
    // For j below half the width, the column keeps 37 + 5*(j-1) percent of its colour and the rest
    // is white: 37 % at j=1 and 67 % at j=7. Bars wider than about 28 reach the 100 % cap.
    if (j < barWidth / 2)
        col = Blend(col, {255, 255, 255}, std::min(37 + 5 * (j - 1), 100));
    return col;
}

ChartRgb BarChartGeometry::CornerColour(ChartRgb c, ChartRgb background)
{
    return Blend(BodyColour(c), background, 40);
}

int BarChartGeometry::ValueArea() const
{
    // For a height of 200 with values and labels shown: 200 - 2 - 20 - 10 - 10 = 158.
    return height - 2 - kTitleBand - (showValues ? kTextBand : 0) - (showLabels ? kTextBand : 0);
}

int BarChartGeometry::Baseline() const
{
    return height - 2 - ((showLabels ? 1 : 0) + 2) * kTextBand;
}

int BarChartGeometry::GridBottom() const
{
    // This gives H - 33 with labels and H - 23 without.
    return height - ((showLabels ? 1 : 0) * kTextBand + 23);
}

double BarChartGeometry::BarHeight(double value) const
{
    const double a = ValueArea();
    // A largest value of 0 divides by 1 instead, so an empty or all-zero list gives heights equal
    // to value × area. With the fixed scale, an area of 158 and a value of 15 give 79.
    if (scaleToLargest)
        return value * a / (largest == 0 ? 1.0 : largest);
    return value * a / kFullScale;
}

int BarChartGeometry::BarPixels(double value) const
{
    return Truncate(BarHeight(value));
}

int BarChartGeometry::ShadePixels(double value) const
{
    return Truncate(BarHeight(value) - 2);
}

int BarChartGeometry::BarLeft(int index) const
{
    // The margin may be negative when the bars are wider than the picture. For a width of 200 and
    // 5 bars of pitch 20, the margin is 50 and bar 2 starts at 90.
    return index * (barWidth + gap) + Truncate(leftMargin);
}

ChartRect BarChartGeometry::BarRect(int index, double value) const
{
    const int x = BarLeft(index);
    const int y = BarTop(value);
    return {x, y, x + barWidth, y + BarPixels(value)};
}

ChartRect BarChartGeometry::ValueRect(int index, double value) const
{
    const int x = BarLeft(index);
    const int y = BarTop(value);
    // The value box spans the bar's whole pitch less one pixel and sits one text band above the
    // bar's top.
    return {x, y - kTextBand, x + gap + barWidth - 1, y};
}

ChartRect BarChartGeometry::LabelRect(int index, double value) const
{
    const int x = BarLeft(index);
    const int bottom = BarTop(value) + BarPixels(value);
    // BarTop plus BarPixels is always Baseline(), so every label box starts at the baseline
    // whatever the value.
    return {x, bottom, x + gap + barWidth - 1, bottom + kTextBand};
}

BarChartGeometry::ValuePlacement
BarChartGeometry::PlaceValueTexts(const std::vector<double>& values, int preferredPixels,
                                  int smallestPixels, const TextWidth& textWidth) const
{
    // Text width gets 2 extra pixels, so 1 pixel clears each side. The left edge is clamped into
    // [0, width - w], and a text wider than the picture starts at 0.
    const auto place = [&](int pixels) {
        std::vector<ChartRect> rects;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int index = static_cast<int>(i);
            const int w = textWidth(ValueText(values[i]), pixels) + 2;
            const int centre = BarLeft(index) + barWidth / 2;
            int left = centre - w / 2;
            left = std::max(0, std::min(left, width - w));
            const int bottom = BarTop(values[i]);
            rects.push_back({left, bottom - kTextBand, left + w, bottom});
        }
        return rects;
    };
    const auto overlapFree = [](const std::vector<ChartRect>& rects) {
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].Intersects(rects[j]))
                    return false;
        return true;
    };

    ValuePlacement placement;
    // Lowering the smallest size to at most the preferred one makes the loop run at least once and
    // reach the pixels == smallestPixels case, so a size is always chosen.
    smallestPixels = std::min(smallestPixels, preferredPixels);
    for (int pixels = preferredPixels; pixels >= smallestPixels; --pixels) {
        const std::vector<ChartRect> rects = place(pixels);
        // The first size without overlap wins. At the smallest size, the texts are accepted even
        // if they still overlap.
        if (overlapFree(rects) || pixels == smallestPixels) {
            placement.pixelSize = pixels;
            std::vector<ChartRect> kept;
            // The texts are kept greedily in bar order: a text that meets one already kept becomes
            // nullopt. When the size was overlap-free, every text is kept.
            for (const ChartRect& r : rects) {
                const bool clear = std::none_of(
                    kept.begin(), kept.end(), [&](const ChartRect& k) { return k.Intersects(r); });
                placement.rects.push_back(clear ? std::optional<ChartRect>(r) : std::nullopt);
                if (clear)
                    kept.push_back(r);
            }
            break;
        }
    }
    return placement;
}

std::string BarChartGeometry::ValueText(double value) const
{
    if (valueMode == 0)
        return Fixed(value * 100 / (largest == 0 ? 1.0 : largest), 1) + "%";
    return Fixed(value, 2);
}

int BarChartGeometry::HitTest(int x, int rectWidth) const
{
    // After UpdateMargin, the span equals the picture width: TotalWidth + 2 × (width -
    // TotalWidth)/2.
    const double span = TotalWidth() + 2 * leftMargin;
    if (barCount <= 0 || span <= 0 || rectWidth <= 0)
        return -1;
    const double scale = rectWidth / span;
    const double pitch = scale * gap + scale * barWidth;
    if (pitch <= 0)
        return -1;
    // For a picture 200 wide shown 400 wide, the scale is 2, the pitch 40 and the scaled margin
    // 100. x=190 gives trunc(2.25) = 2. trunc rounds toward zero, so x from 61 to 99 also gives 0,
    // the first bar.
    const double index = std::trunc((x - leftMargin * scale) / pitch);
    // The negated form also rejects a NaN index.
    if (!(index >= 0 && index < barCount))
        return -1;
    return static_cast<int>(index);
}

std::string BarChartGeometry::TooltipText(const std::string& label, double value)
{
    return "NO." + label + "\nValue:" + Fixed(value, 2) + "\n\n";
}

ChartPoint BarChartGeometry::PlaceTip(ChartPoint cursor, ChartRect screen, int tipWidth,
                                      int tipHeight)
{
    // With the screen's right edge at 1920, a cursor at x=1800 gives 1810. Since 1810 + 240
    // reaches the edge, the tip moves to 1920 - 240 - 4 = 1676.
    ChartPoint at{cursor.x + 10, cursor.y + 20};
    if (at.x + tipWidth >= screen.right)
        at.x = screen.right - tipWidth - 4;
    if (at.y + tipHeight >= screen.bottom)
        at.y = screen.bottom - tipHeight;
    return at;
}
