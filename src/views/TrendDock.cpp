/*
 * Builds the trend dock around a TrendRing it owns and a CTrendPlot that reads that ring. Readings
 * come in through OnReading or AddReading, are converted to a sample and appended. Unless paused,
 * the plot window then moves to end at the newest reading. The quantity list, the window combo and
 * the pause button drive the plot's quantities and window. Cursor moves from the plot get a
 * read-out from the nearest sample, and export writes the samples of the current window as CSV.
 */
#include "TrendDock.h"

#include "shell/UiText.h"
#include "views/CsvExport.h"
#include "views/TrendPlot.h"
#include "views/TrendQuantities.h"
#include "views/ViewExport.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct WindowChoice
{
    const char* text;
    // Window length in milliseconds; 60'000 is one minute.
    std::int64_t ms;
};
constexpr WindowChoice kWindows[] = {
    {"1 min", 60'000}, {"10 min", 600'000}, {"1 h", 3'600'000}, {"2 h", 7'200'000}};
// Index into kWindows: "10 min".
constexpr int kDefaultWindow = 1;
// Va, Vb, Vc and Ia: what a first look at a load wants.
constexpr int kDefaultQuantities[] = {0, 1, 2, 8};

QString IdleText()
{
    return CTrendDock::tr("Open Real-time measuring to update");
}

} // namespace

CTrendDock::CTrendDock(QWidget* parent) : QDockWidget(tr("Trend"), parent)
{
    setObjectName(QStringLiteral("TrendDock"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);

    auto* controls = new QHBoxLayout;
    auto* windowLabel = new QLabel(tr("Window:"), body);
    m_window = new QComboBox(body);
    for (const WindowChoice& w : kWindows)
        m_window->addItem(QString::fromLatin1(w.text));
    // This is set before the signals are connected below, so it does not call SetWindowIndex.
    m_window->setCurrentIndex(kDefaultWindow);
    windowLabel->setBuddy(m_window);
    m_pause = new QPushButton(tr("Pause"), body);
    m_export = new QPushButton(tr("Export CSV..."), body);
    controls->addWidget(windowLabel);
    controls->addWidget(m_window);
    controls->addWidget(m_pause);
    controls->addStretch(1);
    controls->addWidget(m_export);
    layout->addLayout(controls);

    m_status = new QLabel(IdleText(), body);
    layout->addWidget(m_status);

    auto* split = new QSplitter(Qt::Horizontal, body);
    m_list = new QTreeWidget(split);
    m_list->setHeaderHidden(true);
    m_list->setColumnCount(1);
    m_list->setMinimumWidth(120);
    m_plot = new CTrendPlot(m_ring, split);
    m_plot->setMinimumSize(320, 220);
    split->addWidget(m_list);
    split->addWidget(m_plot);
    split->setStretchFactor(1, 1);
    split->setSizes({130, 470});
    layout->addWidget(split, 1);

    m_readout = new QLabel(body);
    m_readout->setTextFormat(Qt::PlainText);
    m_readout->setMinimumWidth(1); // long read-outs are cut, never widen the dock
    layout->addWidget(m_readout);
    setWidget(body);

    // BuildList blocks the list's signals and runs before itemChanged is connected, so its default
    // checks reach the plot only through the explicit ChosenChanged below.
    BuildList();
    connect(m_list, &QTreeWidget::itemChanged, this, [this] { ChosenChanged(); });
    connect(m_window, &QComboBox::currentIndexChanged, this, &CTrendDock::SetWindowIndex);
    connect(m_pause, &QPushButton::clicked, this, [this] { SetPaused(!m_paused); });
    connect(m_export, &QPushButton::clicked, this, &CTrendDock::OnExportCsv);
    connect(m_plot, &CTrendPlot::cursorMoved, this, &CTrendDock::ShowCursor);
    // No signal has carried the initial state yet, so the quantities and a window ending now are
    // pushed to the plot by hand.
    ChosenChanged();
    FollowNewest();
}

CTrendDock::~CTrendDock() = default;

void CTrendDock::BuildList()
{
    // One slot per g_MeasureItems index; the group loop below fills the slot of each quantity in a
    // group's range.
    m_items.assign(kTrendQuantities, nullptr);
    const QSignalBlocker quiet(m_list);
    for (const TrendGroup& g : TrendGroups()) {
        auto* group = new QTreeWidgetItem(m_list, {UiText(g.name)});
        // Group rows are enabled but not checkable, so only quantities can be chosen.
        group->setFlags(Qt::ItemIsEnabled);
        for (int q = g.first; q < g.first + g.count; ++q) {
            auto* item = new QTreeWidgetItem(group, {QString::fromLatin1(g_MeasureItems[q].name)});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole, q);
            m_items[q] = item;
        }
        group->setExpanded(true);
    }
    for (int q : kDefaultQuantities)
        m_items[q]->setCheckState(0, Qt::Checked);
}

void CTrendDock::SetQuantityChosen(int quantity, bool chosen)
{
    if (quantity >= 0 && quantity < kTrendQuantities)
        m_items[quantity]->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
}

void CTrendDock::ChosenChanged()
{
    // Quantities go to the plot in index order, not in the order they were checked, so trace
    // colours follow index order.
    std::vector<int> chosen;
    for (int q = 0; q < kTrendQuantities; ++q)
        if (m_items[q]->checkState(0) == Qt::Checked)
            chosen.push_back(q);
    m_plot->SetQuantities(chosen);
}

std::int64_t CTrendDock::WindowMs() const
{
    // Clamped so that an index of -1, which an empty combo reports, still reads a valid entry.
    return kWindows[std::clamp(m_window->currentIndex(), 0, 3)].ms;
}

void CTrendDock::OnReading(const MeasureRegisters& regs)
{
    AddReading(QDateTime::currentMSecsSinceEpoch(), regs);
}

void CTrendDock::AddReading(std::int64_t timeMs, const MeasureRegisters& regs)
{
    TrendSample sample;
    // A reading that does not convert, or that Append rejects, changes nothing: m_newest, the
    // status and the window stay as they were.
    if (!TrendSampleFromRegisters(regs, &sample) || !m_ring.Append(timeMs, sample))
        return;
    m_newest = timeMs;
    // The idle status hides with the first accepted reading, even if SetLive was never called.
    m_status->hide();
    if (!m_paused)
        FollowNewest();
}

// The window ends at the newest reading (or now, before the first).
void CTrendDock::FollowNewest()
{
    // m_newest stays 0 until a reading is accepted; after that the window ends at the newest
    // reading's time.
    const std::int64_t end = m_newest > 0 ? m_newest : QDateTime::currentMSecsSinceEpoch();
    // The newest reading sits inside the window, not on its open end.
    m_plot->SetWindow(end + 1 - WindowMs(), end + 1);
}

void CTrendDock::SetLive(bool live)
{
    m_status->setText(live ? QString() : IdleText());
    m_status->setVisible(!live);
}

void CTrendDock::SetPaused(bool paused)
{
    m_paused = paused;
    m_pause->setText(paused ? tr("Resume") : tr("Pause"));
    if (!paused)
        FollowNewest();
}

void CTrendDock::SetWindowIndex(int index)
{
    if (m_window->currentIndex() != index) {
        m_window->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    if (m_paused) {
        // Paused, the window keeps its end and changes its length.
        const std::int64_t end = m_plot->WindowTo();
        m_plot->SetWindow(end - WindowMs(), end);
    } else {
        FollowNewest();
    }
}

void CTrendDock::ShowCursor(qint64 timeMs)
{
    if (timeMs < 0) {
        m_readout->clear();
        return;
    }
    const QString time =
        QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("HH:mm:ss"));
    // Half a pixel column either way, but never across a gap.
    const std::int64_t reach =
        std::clamp<std::int64_t>((m_plot->WindowTo() - m_plot->WindowFrom()) / m_plot->Columns(),
                                 kMeasurePeriodMs, kTrendGapMs);
    // With no sample within reach, the read-out gives only the cursor time.
    const std::optional<std::size_t> i = NearestTrendSample(m_ring, timeMs, reach);
    if (!i) {
        m_readout->setText(time + tr("  no reading"));
        return;
    }
    // The read-out is stamped with the sample's own time, which can differ from the cursor time by
    // up to the reach.
    const QString at =
        QDateTime::fromMSecsSinceEpoch(m_ring.Time(*i)).toString(QStringLiteral("HH:mm:ss"));
    m_readout->setText(at + QStringLiteral("  ") +
                       QString::fromStdString(TrendReadout(m_ring, *i, m_plot->Quantities())));
}

QString CTrendDock::Readout() const
{
    return m_readout->text();
}

QString CTrendDock::StatusText() const
{
    return m_status->isHidden() ? QString() : m_status->text();
}

void CTrendDock::OnExportCsv()
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::string csv =
        TrendCsv(CurrentExportHeader(tr("Trend")), m_ring, m_plot->Quantities(),
                 m_plot->WindowFrom(), m_plot->WindowTo(), now.offsetFromUtc() / 60);
    // The same local time stamps the file name.
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString name =
        QString::fromStdString(SuggestedExportName("Trend", stamp.toStdString(), "csv"));
    SaveExportFile(this, tr("Export trend as CSV"), name, tr("CSV files (*.csv)"),
                   QByteArray::fromStdString(csv));
}
