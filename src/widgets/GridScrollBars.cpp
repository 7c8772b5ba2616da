/*
 * Owns a horizontal and a vertical scroll bar as children of the grid widget and keeps them in
 * step with the grid geometry. Update decides which bars are needed and lays them along the bottom
 * and right edges. It then gives the geometry the viewport that remains and sets each bar's range,
 * steps and value without emitting. An operator's move of either bar emits scrolled with both
 * offsets. Corner gives the square left between the two bars.
 */
#include "GridScrollBars.h"

#include "GridGeometry.h"

#include <QScrollBar>

#include <algorithm>

GridScrollBars::GridScrollBars(QWidget* grid)
    : QObject(grid), m_grid(grid), m_h(new QScrollBar(Qt::Horizontal, grid)),
      m_v(new QScrollBar(Qt::Vertical, grid))
{
    // Bars start hidden and never take the keyboard focus, so keys stay with the grid.
    for (QScrollBar* bar : {m_h, m_v}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        // Either bar's change reports both current offsets, so the receiver always gets a full
        // position.
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { emit scrolled(m_h->value(), m_v->value()); });
    }
}

void GridScrollBars::Update(GridGeometry& geometry, bool allowed, int columnStep, int rowStep)
{
    const int w = m_grid->width();
    const int h = m_grid->height();
    const int barW = m_v->sizeHint().width();
    const int barH = m_h->sizeHint().height();
    bool needH = false;
    bool needV = false;
    if (allowed) {
        // A second pass is needed because one bar narrows the room for the other. With w 300,
        // TotalWidth 290 and barW 16, pass one needs only the vertical bar; pass two finds 290 >
        // 284 and adds the horizontal one.
        for (int pass = 0; pass < 2; ++pass) { // one bar can make the other needed
            needH = geometry.TotalWidth() > w - (needV ? barW : 0);
            needV = geometry.TotalHeight() > h - (needH ? barH : 0);
        }
    }
    // Clamped at 0 for a widget smaller than the bars.
    const int viewW = std::max(w - (needV ? barW : 0), 0);
    const int viewH = std::max(h - (needH ? barH : 0), 0);
    geometry.SetViewport(viewW, viewH);
    // Each bar takes the strip outside the viewport; a bar that is not needed gets zero thickness.
    m_h->setGeometry(0, viewH, viewW, h - viewH);
    m_v->setGeometry(viewW, 0, w - viewW, viewH);

    // With signals blocked, setting ranges and values here (which may clamp the value) never emits
    // scrolled; only the operator's moves do.
    const QSignalBlocker blockH(m_h);
    const QSignalBlocker blockV(m_v);
    m_h->setRange(0, geometry.MaxScrollX());
    // A page is the scrolling part of the view, beyond the fixed headers, and at least 1.
    m_h->setPageStep(std::max(viewW - geometry.FixedWidth(), 1));
    m_h->setSingleStep(std::max(columnStep, 1));
    m_h->setValue(geometry.ScrollX());
    m_v->setRange(0, geometry.MaxScrollY());
    m_v->setPageStep(std::max(viewH - geometry.FixedHeight(), 1));
    m_v->setSingleStep(std::max(rowStep, 1));
    m_v->setValue(geometry.ScrollY());
    m_h->setVisible(needH);
    m_v->setVisible(needV);
}

QRect GridScrollBars::Corner() const
{
    // Empty unless both bars are visible.
    if (m_h->isHidden() || m_v->isHidden())
        return {};
    return {m_v->x(), m_h->y(), m_v->width(), m_h->height()};
}
