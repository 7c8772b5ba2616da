#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One colour as three channels of 0 ... 255.
struct ChartRgb
{
    int r = 0;
    int g = 0;
    int b = 0;

    friend bool operator==(const ChartRgb&, const ChartRgb&) = default;
};

struct ChartPoint
{
    int x = 0;
    int y = 0;

    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// A rectangle by its edges; right and bottom lie just outside it.
struct ChartRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // True when the two share at least one pixel.
    bool Intersects(const ChartRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    friend bool operator==(const ChartRect&, const ChartRect&) = default;
};

// Where everything of the bar chart goes and in which colour, for a picture of
// width × height pixels holding barCount bars. The chart widget fills in the fields and
// paints what these functions say; nothing here needs a window.
class BarChartGeometry
{
public:
    static constexpr int kFullScale = 30;   // the value that fills the value area
    static constexpr int kGridSpacing = 10; // pixels between grid lines
    static constexpr int kTextBand = 10;    // height of a value or label line
    static constexpr int kTitleBand = 20;   // height of the title band along the bottom
    static constexpr int kTipWidth = 240;
    static constexpr int kTipHeight = 100;

    // |c - k| per channel, not clamped: 40 darkened by 100 is 60.
    static ChartRgb Darken(ChartRgb c, int k);
    // b + (a - b) * percent / 100 per channel, integer division.
    static ChartRgb Blend(ChartRgb a, ChartRgb b, int percent);

    // The solid body colour of a bar, drawn under its shading.
    static ChartRgb BodyColour(ChartRgb c) { return Darken(c, 100); }
    // Colour of shading column j (1 ... barWidth - 2): from darken(c, 86) towards c, the
    // left half washed with white.
    static ChartRgb ColumnColour(ChartRgb c, int j, int barWidth);
    // The half-tone of a softened top corner: the body blended 40 % into the background.
    static ChartRgb CornerColour(ChartRgb c, ChartRgb background);
    // The picture's frame and the grid pen.
    static ChartRgb FrameColour(ChartRgb background) { return Darken(background, 100); }
    static ChartRgb GridColour(ChartRgb background) { return Darken(background, 50); }

    // Settings and contents; the widget keeps them up to date.
    int width = 0;  // picture width W
    int height = 0; // picture height H
    int barCount = 0;
    int barWidth = 16;
    int gap = 4;
    bool showLabels = true;
    bool showValues = true;
    int valueMode = 1; // 0: percentage of the largest value, otherwise the value itself
    bool scaleToLargest = false;
    double largest = 0; // the largest value added since the list was last emptied
    // Left margin of the first bar, kept from the last redraw (see UpdateMargin).
    double leftMargin = 0;

    // Sum of the bars' pitches.
    int TotalWidth() const { return barCount * (barWidth + gap); }
    // Centres the row of bars in the picture; called at each redraw.
    void UpdateMargin() { leftMargin = (width - TotalWidth()) * 0.5; }

    // Height of the value area a bar of full scale fills.
    int ValueArea() const;
    // The y at which bars stand: H - 32 with labels, H - 22 without.
    int Baseline() const;
    // Bottom edge of the grid, kept clear of the label and title bands.
    int GridBottom() const;
    // First row of the band under the bars that the labels are written in (labels only).
    int LabelBandTop() const { return height - 31; }
    ChartRect TitleBand() const { return {0, height - kTitleBand, width, height}; }
    // The band the title's grey shadow is centred in.
    ChartRect TitleShadowBand() const { return {2, height - kTitleBand + 2, width, height}; }

    // Exact height of a bar for a value, and the truncated pixel height (kept within a
    // range that painting can hold, whatever the value).
    double BarHeight(double value) const;
    int BarPixels(double value) const;
    // Pixel height of the shading columns: the exact height less 2, truncated.
    int ShadePixels(double value) const;
    int BarLeft(int index) const;
    int BarTop(double value) const { return Baseline() - BarPixels(value); }
    ChartRect BarRect(int index, double value) const;
    ChartRect ValueRect(int index, double value) const;
    ChartRect LabelRect(int index, double value) const;

    // Where the value texts go, and in which font size. Each text is centred over its bar with
    // its bottom on the bar's top, one pixel clear on either side, pulled inside the picture.
    // The size is the largest from preferredPixels down to smallestPixels at which no two texts
    // overlap; at the smallest size a text that still overlaps one kept to its left is left out
    // (nullopt; the tooltip gives every value). textWidth(text, pixelSize) measures a text.
    struct ValuePlacement
    {
        int pixelSize = 0;
        std::vector<std::optional<ChartRect>> rects; // one per value
    };
    using TextWidth = std::function<int(const std::string& text, int pixelSize)>;
    ValuePlacement PlaceValueTexts(const std::vector<double>& values, int preferredPixels,
                                   int smallestPixels, const TextWidth& textWidth) const;

    // The text written above a bar: "%0.01f%%" of its share of the largest value in mode 0,
    // "%0.02f" of the value otherwise. Not affected by the process locale.
    std::string ValueText(double value) const;

    // Index of the bar under x in a rectangle rectWidth wide that shows the whole picture,
    // or -1. A point left of the first bar by less than one pitch counts as the first bar.
    int HitTest(int x, int rectWidth) const;

    // "NO.<label>\nValue:<value %0.02f>\n\n"
    static std::string TooltipText(const std::string& label, double value);

    // Top-left corner of the tooltip for a cursor position: 10 right and 20 below it, pulled
    // back inside the screen's right edge (4 pixels in) and bottom edge.
    static ChartPoint PlaceTip(ChartPoint cursor, ChartRect screen, int tipWidth = kTipWidth,
                               int tipHeight = kTipHeight);
};
