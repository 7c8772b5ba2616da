#pragma once

#include "views/MeasureItems.h"

#include <QObject>

class QWidget;

// Passes on the readings of the real-time view while it is the current form, so that the
// phasor and trend docks follow the meter without a request of their own. The frame tells it
// each new form; any other form, or none, makes the feed idle.
class CMeasureFeed : public QObject
{
    Q_OBJECT
public:
    explicit CMeasureFeed(QObject* parent = nullptr);

    // The form now shown (null for none).
    void Follow(QWidget* form);
    // True while the real-time view is current.
    bool IsLive() const { return m_live; }

signals:
    void reading(const MeasureRegisters& regs);
    void liveChanged(bool live);

private:
    void SetLive(bool live);

    const QObject* m_form = nullptr; // compared only, never used: it may be gone
    bool m_live = false;
};
