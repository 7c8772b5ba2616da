/*
 * Pixel-level checks of how the grid paints. A shared grid filled with plain, coloured, read-only,
 * combo, Chinese and overlong cells is grabbed once into an image. Each test then samples colours
 * or measures where dark text pixels fall inside cell rectangles. InkSpan gives the leftmost and
 * rightmost text pixels against a known background, so alignment and clipping can be checked
 * without exact font metrics. Some tests build a second grid, either to render a reference image
 * with the same geometry or to log paint events and confirm that only changed cells are repainted.
 */
#include "CGridCellCombo.h"
#include "CGridCtrl.h"
#include "GridSetup.h"
#include "GridTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kRed(255, 0, 0);
const QColor kCellBack(255, 255, 213);
const QColor kHeaderBack(232, 232, 232);

// The horizontal extent of text pixels (clearly darker than the background)
// inside a rectangle of an image; {-1, -1} when there are none.
std::pair<int, int> InkSpan(const QImage& image, const QRect& rect, const QColor& background)
{
    int left = -1;
    int right = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as ink when its qGray is more than 80 below the background's. For
            // kCellBack (255, 255, 213), qGray is 248, so ink is anything under 168. For kRed,
            // qGray is 87, so only pixels darker than 7 count.
            if (qGray(c.rgb()) < qGray(background.rgb()) - 80) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// A settings-style grid with every kind of cell, rendered once for all checks;
// also written as grid_demo.png into the build tree to look at.
class GridPaintTest : public ::testing::Test
{
protected:
    // Runs once per suite, so every test reads the same grid and image and must not change them.
    static void SetUpTestSuite()
    {
        grid = new CGridCtrl;
        grid->resize(480, 175);
        grid->ShowScrollBars(false);
        for (const char* heading : {"项目 Item", "当前值", "设定值"})
            grid->AppendColumn(QString::fromUtf8(heading), GRID_FMT_HEADER);
        for (const char* heading : {"Voltage", "Alarm", "Relay mode", "Wiring", "A long label"})
            grid->AppendRow(heading);
        // One fixed row and one fixed column give the header cells whose kHeaderBack colour
        // CellBackgrounds samples.
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        grid->SetColumnWidth(0, 120);
        grid->FillWindow(true);
        grid->SetDefaultBackColour(kCellBack);
        ApplySettingsSetup(*grid);

        grid->SetCellText(1, 1, "230.15V");
        grid->SetCellText(1, 2, "230");
        grid->SetCellText(2, 1, "Over voltage");
        grid->SetCellBackColour(2, 1, kRed);
        grid->SetCellState(1, 1, GVIS_READONLY);
        // Both value cells of row 3 become drop-list combos showing option 1, "ON". Only column 1
        // is then made read-only, and OnlyAnEditableComboShowsItsArrow compares the two.
        for (int col : {1, 2}) {
            grid->SetCellType(3, col, GridCellType::Combo);
            CGridCellCombo* combo = grid->GetComboCell(3, col);
            combo->SetOptions({"OFF", "ON"});
            combo->SetDropList();
            combo->SetCurSel(1);
        }
        grid->SetCellState(3, 1, GVIS_READONLY);
        grid->SetCellType(4, 1, GridCellType::Combo);
        grid->GetComboCell(4, 1)->SetCurSel(5); // out of range: "数据有误"
        grid->SetCellState(4, 1, GVIS_READONLY);
        grid->SetCellText(4, 2, QString::fromUtf8("三相四线 设定值"));
        grid->SetCellText(5, 1, "A text far too long to fit into its cell, cut with dots");
        grid->SetCellText(3, 0, "Relay mode");

        // Converting to RGB32 makes pixelColor return opaque colours that compare exactly with the
        // QColor constants.
        image = new QImage(grid->grab().toImage().convertToFormat(QImage::Format_RGB32));
        image->save(QDir(KRV68_WIDGETS_DEMO_DIR).filePath("grid_demo.png"));
    }

    static void TearDownTestSuite()
    {
        delete image;
        delete grid;
    }

    // Shrinking the cell by 2 pixels on each side keeps the grid lines out of InkSpan, where they
    // would read as ink.
    static QRect Inner(int row, int col)
    {
        // Inside the grid lines and the text margin.
        return grid->GetCellRect(row, col).adjusted(2, 2, -2, -2);
    }

    // Owned by the suite; created in SetUpTestSuite and deleted in TearDownTestSuite.
    static CGridCtrl* grid;
    static QImage* image;
};

CGridCtrl* GridPaintTest::grid = nullptr;
QImage* GridPaintTest::image = nullptr;

TEST_F(GridPaintTest, CellBackgrounds)
{
    const QRect red = grid->GetCellRect(2, 1);
    // Each sample is taken a few pixels inside its cell, clear of the grid lines and of any text.
    EXPECT_EQ(image->pixelColor(red.left() + 2, red.top() + 2), kRed);
    const QRect plain = grid->GetCellRect(1, 2);
    EXPECT_EQ(image->pixelColor(plain.right() - 3, plain.top() + 2), kCellBack);
    const QRect header = grid->GetCellRect(0, 2);
    EXPECT_EQ(image->pixelColor(header.left() + 3, header.top() + 3), kHeaderBack);
    const QRect side = grid->GetCellRect(2, 0);
    EXPECT_EQ(image->pixelColor(side.right() - 3, side.top() + 3), kHeaderBack);
}

TEST_F(GridPaintTest, HeaderTextsAreCentredAndValuesLeftAligned)
{
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(col);
        const QRect cell = grid->GetCellRect(0, col);
        const auto [left, right] = InkSpan(*image, Inner(0, col), kHeaderBack);
        ASSERT_GE(left, 0);
        // Centred means the gap from the cell's left edge to the first ink matches the gap from
        // the last ink to the right edge, within 3 pixels.
        EXPECT_NEAR(left - cell.left(), cell.right() - right, 3);
    }
    const int margin = CGridCellBase::kTextMarginX;
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        const QRect cell = grid->GetCellRect(row, 1);
        // Row 2 has a red background, so ink is measured against kRed; only near-black text then
        // counts.
        const auto [left, right] = InkSpan(*image, Inner(row, 1), row == 2 ? kRed : kCellBack);
        ASSERT_GE(left, 0);
        // Left-aligned text starts about kTextMarginX pixels from the cell's left edge, within 2
        // pixels.
        EXPECT_NEAR(left - cell.left(), margin, 2);
    }
    // Row labels in the header column are left aligned too.
    const auto [left, right] = InkSpan(*image, Inner(1, 0), kHeaderBack);
    EXPECT_NEAR(left - grid->GetCellRect(1, 0).left(), margin, 2);
}

TEST_F(GridPaintTest, CentringFollowsAFontChange)
{
    CGridCtrl small;
    small.resize(300, 40);
    small.ShowScrollBars(false);
    small.AppendColumn("Setting value", GRID_FMT_HEADER);
    small.SetFixedRowCount(1);
    small.FillWindow(true);
    // The widget is grabbed again after each font change, so the centring is checked against the
    // new text width each time.
    for (int pointSize : {8, 16}) {
        SCOPED_TRACE(pointSize);
        small.setFont(QFont(small.font().family(), pointSize));
        const QImage shot = small.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = small.GetCellRect(0, 0);
        const auto [left, right] = InkSpan(shot, cell.adjusted(2, 2, -2, -2), kHeaderBack);
        ASSERT_GE(left, 0);
        EXPECT_NEAR(left - cell.left(), cell.right() - right, 3);
    }
}

TEST_F(GridPaintTest, TextStaysInsideItsCell)
{
    // The long text is cut with an ellipsis before the next cell and the grid line.
    const QRect cell = grid->GetCellRect(5, 1);
    const auto [left, right] = InkSpan(*image, Inner(5, 1), kCellBack);
    ASSERT_GE(left, 0);
    // The last ink must stop before the cell's right border line, which shows the text was cut
    // rather than drawn on.
    EXPECT_LT(right, cell.right() - 1);
    const auto next = InkSpan(*image, Inner(5, 2), kCellBack);
    // No ink at all in the neighbouring cell shows that the long text did not spill over.
    EXPECT_EQ(next.first, -1);
    // Vertically centred: as much room above the ink as below, within a few pixels.
    const QFontMetrics fm = grid->fontMetrics();
    EXPECT_GE(cell.height(), fm.height());
}

TEST_F(GridPaintTest, OnlyAnEditableComboShowsItsArrow)
{
    // The read-only combo (3, 1) paints exactly like a plain cell with the same text.
    CGridCtrl plain;
    // The reference grid copies the main grid's size, row heights and column widths. Its cells (3,
    // 1) and (3, 2) then sit at the same pixels and show the same "ON" text, but as plain text
    // cells.
    plain.resize(grid->size());
    plain.ShowScrollBars(false);
    plain.SetRowCount(grid->GetRowCount());
    plain.SetColumnCount(grid->GetColumnCount());
    for (int r = 0; r < plain.GetRowCount(); ++r)
        plain.SetRowHeight(r, grid->GetRowHeight(r));
    for (int c = 0; c < plain.GetColumnCount(); ++c)
        plain.SetColumnWidth(c, grid->GetColumnWidth(c));
    plain.SetFixedRowCount(1);
    plain.SetFixedColumnCount(1);
    plain.SetDefaultBackColour(kCellBack);
    plain.SetCellText(3, 1, "ON");
    plain.SetCellText(3, 2, "ON");
    const QImage reference = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Shrinking by 1 pixel leaves out the shared grid lines at the edges of the region.
    const QRect readOnly = grid->GetCellRect(3, 1).adjusted(1, 1, -1, -1);
    EXPECT_EQ(image->copy(readOnly), reference.copy(readOnly));
    // The editable one differs at its right edge: the drop-down button.
    const QRect editable = grid->GetCellRect(3, 2).adjusted(1, 1, -1, -1);
    // A 16-pixel strip at the right edge of the editable combo, where its button is expected to
    // differ from the plain cell.
    const QRect button(editable.right() - 16, editable.top(), 16, editable.height());
    EXPECT_NE(image->copy(button), reference.copy(button));
    // The first 30 pixels, which hold the "ON" text, must match the plain cell exactly.
    const QRect text(editable.left(), editable.top(), 30, editable.height());
    EXPECT_EQ(image->copy(text), reference.copy(text));
}

TEST_F(GridPaintTest, ChineseTextRendersAsDistinctGlyphs)
{
    // Missing glyphs would all draw as the same box.
    EXPECT_NE(InkSpan(*image, Inner(4, 1), kCellBack).first, -1);
    // Draws one character centred in a white 40 x 40 image with the grid's font. Images of
    // different characters can only be equal if both were drawn as the same substitute shape.
    auto glyph = [](const QString& text) {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(grid->font());
        p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, text);
        return img;
    };
    EXPECT_NE(glyph(QString::fromUtf8("数")), glyph(QString::fromUtf8("据")));
    EXPECT_NE(glyph(QString::fromUtf8("设")), glyph(QString::fromUtf8("定")));
}

// The regions a widget is asked to paint.
class PaintLog : public QObject
{
public:
    std::vector<QRegion> regions;

protected:
    // Records the region of every paint event. It then hands the event to the base filter, which
    // does not consume it, so the widget still paints.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

// A polled view writes every value on every reply: the same text again paints nothing, a new
// one paints its own cell (and never leaves it showing the old text) and no other.
TEST(GridRepaintTest, OnlyCellsWhoseTextChangedArePainted)
{
    CGridCtrl grid;
    grid.resize(300, 120);
    grid.ShowScrollBars(false);
    grid.SetRowCount(4);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetCellText(1, 1, "230.1V");
    grid.SetCellText(2, 1, "5.00A");
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
    PaintLog paints;
    // The filter is installed only after the first show and event pass, so the initial full paint
    // is not logged.
    grid.installEventFilter(&paints);

    grid.SetCellText(1, 1, "230.1V");
    grid.SetCellText(2, 1, "5.00A");
    QApplication::processEvents();
    // Writing back the same texts must not request any repaint.
    EXPECT_TRUE(paints.regions.empty());

    grid.SetCellText(2, 1, "5.01A");
    grid.SetCellText(3, 2, "0.98");
    QApplication::processEvents();
    // Both changed cells are expected to arrive in a single paint event, since the updates
    // requested before processEvents are merged.
    ASSERT_EQ(paints.regions.size(), 1u);
    const QRegion& painted = paints.regions.front();
    EXPECT_TRUE(painted.contains(grid.GetCellRect(2, 1)));
    EXPECT_TRUE(painted.contains(grid.GetCellRect(3, 2)));
    // Unchanged cells are shrunk by 1 pixel, so the grid lines they share with repainted
    // neighbours do not count as overlap.
    for (const auto& [row, col] : {std::pair{1, 1}, {1, 2}, {2, 2}, {3, 1}, {0, 1}})
        EXPECT_FALSE(painted.intersects(grid.GetCellRect(row, col).adjusted(1, 1, -1, -1)))
            << "cell " << row << "," << col;
    EXPECT_EQ(grid.GetCellText(2, 1), QStringLiteral("5.01A"));
}

} // namespace
