#pragma once

#include "views/PhasorDiagram.h"

#include <QWidget>

// Draws one set of phasors: the voltage arrows reach the outer circle at the largest voltage,
// the current arrows, thinner, their own inner circle at the largest current; each arrow in
// its phase's colour with its name and angle. Disabled, it draws everything in grey (the
// reading is no longer current). It paints only when told of a new set or when the window
// system asks.
class CPhasorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPhasorWidget(QWidget* parent = nullptr);

    void SetPhasors(const PhasorSet& set);
    const PhasorSet& Phasors() const { return m_set; }
    bool HasPhasors() const { return m_hasSet; }

    // The colour of phase k (0 A, 1 B, 2 C): red, amber, blue, the usual three of a phasor
    // diagram, each dark enough to read on white.
    static QColor PhaseColour(int k);

    // Square: the circle takes the width it is given.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }
    QSize sizeHint() const override { return {340, 340}; }
    QSize minimumSizeHint() const override { return {240, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PhasorSet m_set;
    bool m_hasSet = false;
};
