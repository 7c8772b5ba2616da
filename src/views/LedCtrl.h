#pragma once

#include "views/LedGeometry.h"

#include <QBasicTimer>
#include <QWidget>

// An indicator lamp: a round or square light that is lit in its colour or dark (black).
// It is painted from its state; its timer, running at the lamp's period, only schedules the
// repaint.
class CLedCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CLedCtrl(QWidget* parent = nullptr);
    ~CLedCtrl() override;

    // Colour id (LedGeometry::Red ... Yellow), shape id (Circular, Square) and repaint period
    // in milliseconds (0: no periodic repaint). The lamp starts dark.
    void Init(int colourId, int shapeId, int periodMs);
    void SetOn();
    void SetOff();

    bool IsOn() const { return m_on; }
    int ColourId() const { return m_colourId; }
    int ShapeId() const { return m_shapeId; }
    int Period() const { return m_period; }

    QSize sizeHint() const override { return {33, 33}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RestartTimer();

    int m_colourId = LedGeometry::Red;
    int m_shapeId = LedGeometry::Circular;
    bool m_on = false;
    int m_period = 0;
    int m_savedPeriod = 0;
    QBasicTimer m_timer;
};
