#pragma once

#include <QObject>
#include <QRect>

class GridGeometry;
class QScrollBar;
class QWidget;

// The two scroll bars of a grid widget: shown along its right and bottom edge
// when the cells do not fit (and bars are allowed), hidden otherwise.
class GridScrollBars : public QObject
{
    Q_OBJECT

public:
    explicit GridScrollBars(QWidget* grid);

    // Shows the bars the cells need, lays them out, gives the geometry the
    // viewport they leave and follows its scroll offset. Steps are in pixels.
    void Update(GridGeometry& geometry, bool allowed, int columnStep, int rowStep);
    // The square between two visible bars; empty otherwise.
    QRect Corner() const;

signals:
    // The operator moved a bar: the new scroll offset.
    void scrolled(int x, int y);

private:
    QWidget* m_grid;
    QScrollBar* m_h;
    QScrollBar* m_v;
};
