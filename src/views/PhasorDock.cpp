/*
 * Keeps the latest real-time register block and turns it into a phasor diagram with wiring hint
 * lines below it. OnReading stores the block and calls Recompute, which runs ComputePhasors with
 * the wiring picked in the combo box and fills the diagram and the hint label. A reading that
 * arrives while the dock is hidden only sets m_behind, and showEvent draws it later. SetLive greys
 * the diagram and hints and shows a status line, which the next OnReading hides again.
 * OnSavePicture grabs m_picture, the white panel holding the diagram and the hints, and saves it
 * as PNG.
 */
#include "PhasorDock.h"

#include "shell/UiText.h"
#include "views/CsvExport.h"
#include "views/PhasorHints.h"
#include "views/PhasorWidget.h"
#include "views/ViewExport.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString WaitingText()
{
    return CPhasorDock::tr("Waiting for a reading");
}

QString IdleText()
{
    return CPhasorDock::tr("Open Real-time measuring to update");
}

} // namespace

CPhasorDock::CPhasorDock(QWidget* parent) : QDockWidget(tr("Phasors"), parent)
{
    setObjectName(QStringLiteral("PhasorDock"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);

    auto* controls = new QHBoxLayout;
    auto* wiringLabel = new QLabel(tr("Wiring:"), body);
    // The item order matters: Recompute reads index 1 as 3P3W and every other index as 3P4W.
    m_wiring = new QComboBox(body);
    // The block carries no wiring mode: the operator says which the meter is set to.
    m_wiring->addItems({QStringLiteral("3P4W"), QStringLiteral("3P3W")});
    wiringLabel->setBuddy(m_wiring);
    m_save = new QPushButton(tr("Save PNG..."), body);
    controls->addWidget(wiringLabel);
    controls->addWidget(m_wiring);
    controls->addStretch(1);
    controls->addWidget(m_save);
    layout->addLayout(controls);

    m_status = new QLabel(IdleText(), body);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    m_picture = new QWidget(body);
    // Auto-fill is needed for the white Window colour to be painted, so the grabbed PNG has a
    // white background.
    m_picture->setAutoFillBackground(true);
    QPalette white = m_picture->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_picture->setPalette(white);
    auto* pictureLayout = new QVBoxLayout(m_picture);
    pictureLayout->setContentsMargins(4, 4, 4, 4);
    m_diagram = new CPhasorWidget(m_picture);
    m_hints = new QLabel(m_picture);
    m_hints->setWordWrap(true);
    m_hints->setTextFormat(Qt::PlainText);
    m_hints->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureLayout->addWidget(m_diagram);
    pictureLayout->addWidget(m_hints);
    pictureLayout->addStretch(1);
    layout->addWidget(m_picture, 1);
    setWidget(body);

    // Switching the wiring recomputes from the stored registers without waiting for a new reading;
    // before the first reading Recompute returns at once.
    connect(m_wiring, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(m_save, &QPushButton::clicked, this, &CPhasorDock::OnSavePicture);
    // The dock starts greyed out with the idle text until the real-time view goes live.
    SetLive(false);
}

void CPhasorDock::Recompute()
{
    // Cleared first so a later showEvent does not redraw the same reading again.
    m_behind = false;
    if (!m_hasReading)
        return;
    const Wiring wiring =
        m_wiring->currentIndex() == 1 ? Wiring::ThreePhase3Wire : Wiring::ThreePhase4Wire;
    const PhasorSet set = ComputePhasors(PhasorInputFromRegisters(m_regs, wiring));
    m_diagram->SetPhasors(set);
    QStringList lines;
    for (const std::string& line : WiringHintLines(set))
        lines << UiText(line);
    m_hints->setText(lines.join(QLatin1Char('\n')));
}

void CPhasorDock::OnReading(const MeasureRegisters& regs)
{
    m_regs = regs;
    m_hasReading = true;
    m_diagram->setEnabled(true);
    m_hints->setEnabled(true);
    // Hiding the status makes StatusText return an empty string from now on.
    m_status->hide();
    // Hidden, the dock keeps the reading and draws it when shown.
    if (isVisible())
        Recompute();
    else
        m_behind = true;
}

void CPhasorDock::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Only a reading that came in while hidden is recomputed here; otherwise the diagram is
    // already current.
    if (m_behind)
        Recompute();
}

// Live, the picture stays grey until the first reading of the new view comes in.
void CPhasorDock::SetLive(bool live)
{
    m_diagram->setEnabled(false);
    m_hints->setEnabled(false);
    m_status->setText(live ? WaitingText() : IdleText());
    m_status->show();
}

const PhasorSet& CPhasorDock::Phasors() const
{
    return m_diagram->Phasors();
}

// Only the set's hints, without the note or the fallback line that the label shows.
QStringList CPhasorDock::Hints() const
{
    QStringList hints;
    for (const std::string& h : m_diagram->Phasors().hints)
        hints << UiText(h);
    return hints;
}

QString CPhasorDock::StatusText() const
{
    // Empty once a reading has hidden the status line; SetLive shows it again.
    return m_status->isHidden() ? QString() : m_status->text();
}

void CPhasorDock::OnSavePicture()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // grab renders the whole panel, so the hints label is part of the picture.
    m_picture->grab().save(&buffer, "PNG");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString name =
        QString::fromStdString(SuggestedExportName("Phasors", stamp.toStdString(), "png"));
    SaveExportFile(this, tr("Save phasor picture"), name, tr("PNG pictures (*.png)"), png);
}
