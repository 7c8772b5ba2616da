#pragma once

#include "views/MeasureItems.h"
#include "views/PhasorDiagram.h"

#include <QDockWidget>

class CPhasorWidget;
class QComboBox;
class QLabel;
class QPushButton;

// The "Phasors" dock: the phasor diagram of the latest real-time reading, the wiring hints
// below it, and a button that saves the picture as PNG. It is fed by the real-time view's
// polling only; while another view is current it greys out and says so.
class CPhasorDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit CPhasorDock(QWidget* parent = nullptr);

    // A decoded real-time block: redraws the diagram and the hints.
    void OnReading(const MeasureRegisters& regs);
    // Whether readings arrive: false greys the diagram out.
    void SetLive(bool live);
    // Saves the diagram with its hints as PNG, asking for the file name.
    void OnSavePicture();

    // What tests look at.
    const PhasorSet& Phasors() const;
    QStringList Hints() const;
    QString StatusText() const;
    QComboBox* WiringBox() const { return m_wiring; }
    QWidget* Picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Recompute();

    QWidget* m_picture = nullptr; // diagram and hints: what the PNG shows
    CPhasorWidget* m_diagram = nullptr;
    QLabel* m_hints = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_wiring = nullptr;
    QPushButton* m_save = nullptr;
    MeasureRegisters m_regs{};
    bool m_hasReading = false;
    bool m_behind = false; // a reading came in while hidden
};
