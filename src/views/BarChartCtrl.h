#pragma once

#include "views/BarChartGeometry.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

class CChartTipWnd;

// A row of vertical bars, each with its own colour, its label under it and its value above
// it, a title in a band along the bottom, optional grid lines and a balloon tooltip naming
// the bar under the mouse. Everything is drawn into an off-screen picture; painting copies
// (or stretches) that picture, so refilling the chart does not flicker.
//
// The chart has no window until Create: before that it collects bars but draws nothing.
// Typical use: AddBar(..., false) for a whole row, then Refresh() once.
class CBarChartCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CBarChartCtrl(QWidget* parent = nullptr);
    ~CBarChartCtrl() override;

    // Places the chart over rect in parent and shows it, with its tooltip window. Returns
    // false, changing nothing, when the chart has been created before.
    bool Create(const QRect& rect, QWidget* parent, int id, const QString& title);
    // Empties the bars and rebuilds the picture at the window's size.
    void Reset();
    // Stretch the picture to the window when painting.
    void SetFitToWindow(bool fit);
    void ShowGrid(bool show, bool redraw);
    // Takes effect at the next redraw.
    void SetTitle(const QString& title);
    // Also sets the frame (background darkened by 100) and the grid lines (darkened by 50);
    // the picture takes the colour at its next redraw.
    void SetBkColor(const QColor& colour);
    void EnableTooltip(bool enable);
    // Appends a bar; with redraw, rebuilds the picture to fit the bars and redraws it.
    void AddBar(double value, const QString& label, const QColor& colour, bool redraw = false);
    // Empties the bars (the largest value starts again from 0) and redraws.
    void RemoveAllBars();
    // Redraws the picture (its size stays) and repaints.
    void Refresh();
    void ShowLabels(bool show, bool redraw);
    // mode 0: value as a percentage of the largest ("%0.01f%%"); 1: the value ("%0.02f").
    void ShowValues(int mode, bool show, bool redraw);
    // Bar heights relative to the largest value instead of the fixed full scale of 30.
    void SetScaleToLargest(bool scale);

    // -1, "" and black for an index out of range.
    double GetBarValue(int index) const;
    QString GetBarLabel(int index) const;
    QColor GetBarColor(int index) const;
    int GetBarCount() const { return static_cast<int>(m_bars.size()); }

    int CtrlId() const { return m_id; }
    bool HasWindow() const { return m_created; }
    QString Title() const { return m_title; }
    QColor BkColor() const { return m_background; }
    bool FitToWindow() const { return m_fit; }
    bool TooltipEnabled() const { return m_tooltip; }
    double LargestValue() const { return m_layout.largest; }
    // The text of the bar last hovered, "" when none.
    QString TooltipText() const { return m_tipText; }
    // The off-screen picture as last drawn (null before the first paint or Reset).
    const QPixmap& Picture() const { return m_picture; }
    // The layout of the last redraw, and where its value texts went.
    const BarChartGeometry& Layout() const { return m_layout; }
    const BarChartGeometry::ValuePlacement& ValueTexts() const { return m_values; }
    CChartTipWnd* TipWindow() const { return m_tip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Bar
    {
        QString label;
        double value = 0;
        QColor colour;
    };

    void ClearBars();
    void Rebuild();
    void Redraw();
    void DrawGrid(QPainter& p) const;
    void DrawBars(QPainter& p);
    void DrawTitle(QPainter& p) const;
    void PlaceValues();

    std::vector<Bar> m_bars;
    BarChartGeometry m_layout;
    BarChartGeometry::ValuePlacement m_values;
    int m_listHeight = 0; // picture height - 2 at the last redraw
    QColor m_background{240, 240, 240};
    bool m_grid = true;
    bool m_fit = false;
    bool m_tooltip = true;
    bool m_created = false;
    bool m_hasSurface = false;
    int m_id = 0;
    QString m_title;
    QString m_tipText;
    QPixmap m_picture;
    QFont m_textFont;
    QFont m_titleFont;
    CChartTipWnd* m_tip = nullptr; // child window
};
