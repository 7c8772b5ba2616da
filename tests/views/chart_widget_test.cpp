#include "views/BarChartCtrl.h"
#include "views/ChartTipWnd.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kBackground(255, 255, 240);
const QColor kYellow(255, 255, 0);

QColor Q(ChartRgb c)
{
    return QColor(c.r, c.g, c.b);
}

// Pixels of one colour inside a rectangle of the image.
int CountPixels(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// Pixels clearly darker than the background: text.
int CountDark(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return n;
}

void MoveMouse(QWidget* w, QPoint local, QPoint global)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

QRect ScreenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// A chart set up as the harmonic voltage page sets up its phase A chart.
class ChartWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(700, 174);
        m_chart = new CBarChartCtrl(m_host.get());
        ASSERT_TRUE(m_chart->Create(QRect(0, 0, 700, 174), m_host.get(), 1050, QString()));
        m_chart->SetFitToWindow(true);
        m_chart->ShowGrid(false, true);
        m_chart->SetTitle(QStringLiteral("Harmonic for Va(%)"));
        m_chart->SetBkColor(kBackground);
        m_chart->EnableTooltip(true);
    }

    // Orders 2 ... 31: 30 %, 15 %, then 1.0, 1.1, ...
    void Fill()
    {
        m_chart->RemoveAllBars();
        for (int n = 2; n <= 31; ++n) {
            const double v = n == 2 ? 30.0 : n == 3 ? 15.0 : 1.0 + 0.1 * (n - 4);
            m_chart->AddBar(v, QString::number(n), kYellow, false);
        }
        m_chart->Refresh();
    }

    QImage Render() { return m_chart->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<QWidget> m_host;
    CBarChartCtrl* m_chart = nullptr;
};

TEST_F(ChartWidget, RendersBarsShadingValuesAndTitle)
{
    Fill();
    const QImage image = Render();
    ASSERT_EQ(image.size(), QSize(700, 174));
    image.save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/chart_harmonic.png"));

    // Order 2 at full scale: the first bar starts at x = 50, its top 10 below the picture's.
    const QColor body = Q(BarChartGeometry::BodyColour({255, 255, 0}));
    const QColor corner = Q(BarChartGeometry::CornerColour({255, 255, 0}, {255, 255, 240}));
    EXPECT_EQ(image.pixelColor(50, 10), kBackground); // softened corner
    EXPECT_EQ(image.pixelColor(65, 10), kBackground);
    EXPECT_EQ(image.pixelColor(51, 10), corner);
    EXPECT_EQ(image.pixelColor(50, 11), corner);
    EXPECT_EQ(image.pixelColor(51, 11), body);
    EXPECT_EQ(image.pixelColor(52, 10), body); // top row: body colour, shading starts below
    EXPECT_EQ(image.pixelColor(50, 80), body); // edge columns are not shaded
    EXPECT_EQ(image.pixelColor(65, 80), body);
    for (int j : {1, 5, 8, 14})
        EXPECT_EQ(image.pixelColor(50 + j, 80),
                  Q(BarChartGeometry::ColumnColour({255, 255, 0}, j, 16)))
            << "column " << j;
    EXPECT_EQ(image.pixelColor(58, 141), body); // last row of the bar: height 132 - 2 shaded
    EXPECT_EQ(image.pixelColor(58, 140), Q(BarChartGeometry::ColumnColour({255, 255, 0}, 8, 16)));
    EXPECT_EQ(image.pixelColor(49, 80), kBackground);
    // Order 3 at half scale.
    EXPECT_EQ(image.pixelColor(78, 75), kBackground);
    EXPECT_EQ(image.pixelColor(78, 77), Q(BarChartGeometry::ColumnColour({255, 255, 0}, 8, 16)));

    // Value "30.00" above the first bar, its label "2" under it.
    EXPECT_GT(CountDark(image, QRect(50, 0, 20, 10)), 5);
    EXPECT_GT(CountDark(image, QRect(50, 142, 20, 10)), 3);
    EXPECT_GT(CountDark(image, QRect(630, 142, 20, 10)), 3); // label "31"

    // Title band: background at its ends, black text and its grey shadow in the middle.
    EXPECT_EQ(image.pixelColor(5, 164), kBackground);
    EXPECT_EQ(image.pixelColor(690, 164), kBackground);
    EXPECT_GT(CountPixels(image, QRect(250, 154, 200, 20), Qt::black), 20);
    EXPECT_GT(CountPixels(image, QRect(250, 154, 200, 20), QColor(200, 200, 200)), 5);
    EXPECT_EQ(CountDark(image, QRect(0, 154, 200, 20)), 0);

    // One-pixel frame in the background darkened by 100.
    const QColor frame(155, 155, 140);
    EXPECT_EQ(image.pixelColor(0, 0), frame);
    EXPECT_EQ(image.pixelColor(699, 173), frame);
    EXPECT_EQ(image.pixelColor(350, 173), frame);
    EXPECT_EQ(image.pixelColor(1, 1), kBackground);
}

// Thirty small two-decimal values in a chart just wide enough for their bars (the harmonic
// view at the program's window size): the value texts, measured in the chart's real font,
// never touch; a blank column of pixels separates neighbours.
TEST_F(ChartWidget, ValueTextsNeverRunTogether)
{
    m_host->resize(600, 173);
    m_chart->setGeometry(0, 0, 600, 173);
    m_chart->Reset();
    for (int n = 2; n <= 31; ++n)
        m_chart->AddBar(n % 2 ? 0.20 : 0.10, QString::number(n), kYellow, false);
    m_chart->Refresh();
    const QImage image = Render();
    ASSERT_EQ(image.width(), 600);
    const BarChartGeometry::ValuePlacement& placed = m_chart->ValueTexts();
    ASSERT_EQ(placed.rects.size(), 30u);
    EXPECT_GE(placed.pixelSize, 8);
    int shown = 0;
    for (std::size_t i = 0; i < placed.rects.size(); ++i) {
        if (!placed.rects[i])
            continue;
        ++shown;
        const ChartRect& r = *placed.rects[i];
        for (std::size_t j = i + 1; j < placed.rects.size(); ++j)
            if (placed.rects[j]) {
                EXPECT_FALSE(r.Intersects(*placed.rects[j])) << i << " and " << j;
            }
        EXPECT_GT(CountDark(image, QRect(r.left, r.top, r.Width(), r.Height())), 3) << i;
        EXPECT_EQ(CountDark(image, QRect(r.right - 1, r.top, 1, r.Height())), 0) << i;
    }
    EXPECT_GE(shown, 15);
}

TEST_F(ChartWidget, GridKeepsTheLabelAndTitleBandsClear)
{
    m_chart->ShowGrid(true, false);
    m_chart->SetBkColor(QColor(240, 240, 240));
    Fill();
    const QImage image = Render();
    const QColor grid(190, 190, 190);
    EXPECT_EQ(image.pixelColor(10, 40), grid);  // vertical line
    EXPECT_EQ(image.pixelColor(15, 141), grid); // lowest horizontal line
    EXPECT_EQ(image.pixelColor(15, 131), grid);
    EXPECT_EQ(image.pixelColor(15, 135), QColor(240, 240, 240));
    // No line below the grid, left and right of the labels and the title.
    EXPECT_EQ(CountPixels(image, QRect(1, 142, 48, 31), grid), 0);
    EXPECT_EQ(CountPixels(image, QRect(651, 142, 48, 31), grid), 0);
}

TEST_F(ChartWidget, PictureSizeIsFixedByTheLastRebuild)
{
    Fill();
    Render(); // first paint builds the picture at the window's size
    EXPECT_EQ(m_chart->Picture().size(), QSize(700, 174));
    m_chart->resize(800, 200);
    Fill();
    EXPECT_EQ(m_chart->Picture().size(), QSize(700, 174));
    // Stretched to the window when painting.
    const QImage stretched = Render();
    EXPECT_EQ(stretched.size(), QSize(800, 200));
    EXPECT_EQ(stretched.pixelColor(799, 199), QColor(155, 155, 140));

    // Too narrow for 30 bars: Reset takes the window's size, bars added with redraw widen it.
    m_chart->resize(300, 174);
    m_chart->Reset();
    EXPECT_EQ(m_chart->Picture().size(), QSize(300, 174));
    for (int n = 2; n <= 31; ++n)
        m_chart->AddBar(1.0, QString::number(n), kYellow, true);
    EXPECT_EQ(m_chart->Picture().size(), QSize(600, 174));
    EXPECT_DOUBLE_EQ(m_chart->Layout().leftMargin, 0.0);
}

TEST_F(ChartWidget, BarListAndAccessors)
{
    EXPECT_FALSE(m_chart->Create(QRect(0, 0, 10, 10), m_host.get(), 7, QStringLiteral("x")));
    EXPECT_EQ(m_chart->CtrlId(), 1050);
    EXPECT_EQ(m_chart->geometry(), QRect(0, 0, 700, 174));

    m_chart->AddBar(20, QStringLiteral("2"), kYellow);
    m_chart->AddBar(5, QStringLiteral("3"), Qt::green);
    EXPECT_EQ(m_chart->GetBarCount(), 2);
    EXPECT_DOUBLE_EQ(m_chart->LargestValue(), 20); // not lowered by a smaller bar
    EXPECT_EQ(m_chart->GetBarLabel(1), QStringLiteral("3"));
    EXPECT_EQ(m_chart->GetBarColor(1), QColor(Qt::green));
    EXPECT_DOUBLE_EQ(m_chart->GetBarValue(0), 20);
    EXPECT_DOUBLE_EQ(m_chart->GetBarValue(2), -1);
    EXPECT_DOUBLE_EQ(m_chart->GetBarValue(-1), -1);
    EXPECT_EQ(m_chart->GetBarLabel(5), QString());
    EXPECT_EQ(m_chart->GetBarColor(-3), QColor(0, 0, 0));

    m_chart->RemoveAllBars();
    EXPECT_EQ(m_chart->GetBarCount(), 0);
    EXPECT_DOUBLE_EQ(m_chart->LargestValue(), 0);
    m_chart->AddBar(0.5, QStringLiteral("2"), kYellow);
    EXPECT_DOUBLE_EQ(m_chart->LargestValue(), 0.5);
}

TEST(ChartWithoutWindow, CollectsBarsButDrawsNothing)
{
    QWidget host;
    auto* chart = new CBarChartCtrl(&host);
    host.show();
    EXPECT_FALSE(chart->isVisible());
    chart->AddBar(3, QStringLiteral("2"), kYellow, true);
    chart->Reset();
    chart->AddBar(3, QStringLiteral("2"), kYellow, true);
    chart->Refresh();
    EXPECT_EQ(chart->GetBarCount(), 1);
    EXPECT_TRUE(chart->Picture().isNull());
    EXPECT_EQ(chart->TipWindow(), nullptr);
}

class ChartTooltip : public ChartWidget
{
protected:
    void SetUp() override
    {
        ChartWidget::SetUp();
        m_host->show();
        Fill();
        Render();
        m_tip = m_chart->TipWindow();
        ASSERT_NE(m_tip, nullptr);
    }
    void TearDown() override { m_tip->Hide(); }

    QPoint Expected(QPoint cursor) const
    {
        const QRect s = ScreenRect();
        const ChartPoint at = BarChartGeometry::PlaceTip(
            {cursor.x(), cursor.y()},
            {s.left(), s.top(), s.left() + s.width(), s.top() + s.height()});
        return {at.x, at.y};
    }

    CChartTipWnd* m_tip = nullptr;
};

TEST_F(ChartTooltip, HoverNamesTheBarUnderTheMouse)
{
    MoveMouse(m_chart, {55, 100}, {100, 100});
    EXPECT_EQ(m_chart->TooltipText(), QStringLiteral("NO.2\nValue:30.00\n\n"));
    EXPECT_TRUE(m_tip->isVisible());
    EXPECT_EQ(m_tip->ShownText(), m_chart->TooltipText());
    EXPECT_EQ(m_tip->size(), QSize(240, 100));
    EXPECT_EQ(m_tip->pos(), Expected({100, 100}));

    // In the gap after a bar: still that bar. Left of the first bar by less than a pitch: the
    // first bar.
    MoveMouse(m_chart, {89, 100}, {134, 100});
    EXPECT_EQ(m_chart->TooltipText(), QStringLiteral("NO.3\nValue:15.00\n\n"));
    EXPECT_EQ(m_tip->pos(), Expected({134, 100}));
    MoveMouse(m_chart, {35, 100}, {80, 100});
    EXPECT_EQ(m_chart->TooltipText(), QStringLiteral("NO.2\nValue:30.00\n\n"));
    EXPECT_TRUE(m_tip->isVisible());

    // Right of the last bar: nothing.
    MoveMouse(m_chart, {660, 100}, {705, 100});
    EXPECT_EQ(m_chart->TooltipText(), QString());
    EXPECT_FALSE(m_tip->isVisible());

    // Back over a bar, then the mouse leaves the chart.
    MoveMouse(m_chart, {640, 100}, {685, 101});
    EXPECT_EQ(m_chart->TooltipText(), QStringLiteral("NO.31\nValue:3.70\n\n"));
    EXPECT_TRUE(m_tip->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_chart, &leave);
    EXPECT_FALSE(m_tip->isVisible());
}

TEST_F(ChartTooltip, SameBarKeepsItsPlaceAndDisabledShowsNothing)
{
    MoveMouse(m_chart, {55, 100}, {100, 100});
    const QPoint first = m_tip->pos();
    MoveMouse(m_chart, {60, 90}, {105, 90});
    EXPECT_EQ(m_tip->pos(), first);

    m_tip->Hide();
    m_chart->EnableTooltip(false);
    MoveMouse(m_chart, {75, 100}, {120, 100});
    EXPECT_FALSE(m_tip->isVisible());
}

TEST_F(ChartTooltip, StaysInsideTheScreenAndFollowsTheCursor)
{
    const QRect s = ScreenRect();
    const QPoint corner(s.right() - 5, s.bottom() - 5);
    MoveMouse(m_chart, {55, 100}, corner);
    ASSERT_TRUE(m_tip->isVisible());
    EXPECT_EQ(m_tip->geometry().right(), s.right() - 4);
    EXPECT_EQ(m_tip->geometry().bottom(), s.bottom());

    m_tip->Hide();

    // The cursor runs onto the tooltip: it moves along; a move outside it does nothing.
    MoveMouse(m_chart, {55, 100}, {100, 100});
    ASSERT_EQ(m_tip->pos(), Expected({100, 100}));
    const QPoint onTip = m_tip->pos() + QPoint(20, 20);
    MoveMouse(m_tip, {20, 20}, onTip);
    EXPECT_EQ(m_tip->pos(), Expected(onTip));
    const QPoint moved = m_tip->pos();
    MoveMouse(m_tip, {-5, -5}, moved - QPoint(5, 5));
    EXPECT_EQ(m_tip->pos(), moved);
}

TEST_F(ChartTooltip, HidesOnClickAndAfterFourSeconds)
{
    MoveMouse(m_chart, {55, 100}, {100, 100});
    ASSERT_TRUE(m_tip->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(120, 130), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_tip, &press);
    EXPECT_FALSE(m_tip->isVisible());

    MoveMouse(m_chart, {75, 100}, {120, 100});
    ASSERT_TRUE(m_tip->isVisible());
    QDeadlineTimer early(3000);
    while (!early.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(m_tip->isVisible());
    QDeadlineTimer deadline(20000);
    while (m_tip->isVisible() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(m_tip->isVisible());
}

TEST_F(ChartTooltip, HarmonicPageWithTooltipRendersToPng)
{
    MoveMouse(m_chart, {55, 100}, {100, 100});
    ASSERT_TRUE(m_tip->isVisible());
    const QImage tip = m_tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    tip.save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/chart_tooltip.png"));
    EXPECT_EQ(tip.pixelColor(120, 50), QColor(255, 255, 220));
    EXPECT_EQ(tip.pixelColor(120, 0), QColor(240, 210, 80));
    EXPECT_EQ(tip.pixelColor(120, 1), QColor(240, 210, 80));
    EXPECT_GT(CountPixels(tip, QRect(6, 2, 228, 24), QColor(255, 100, 0)), 10);
    EXPECT_GT(CountPixels(tip, QRect(6, 30, 228, 46), QColor(10, 100, 10)), 10);
}

} // namespace
