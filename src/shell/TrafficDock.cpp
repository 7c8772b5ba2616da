#include "TrafficDock.h"

#include "LinkKeeper.h"
#include "MessageBox.h"
#include "TrafficModel.h"
#include "UiText.h"
#include "comm/CommGlobals.h"
#include "comm/ConnectionTexts.h"
#include "comm/TrafficHeader.h"
#include "views/CsvExport.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

CTrafficDock::CTrafficDock(CTrafficModel* model, CLinkKeeper* keeper, QWidget* parent)
    : QDockWidget(tr("Traffic"), parent), m_model(model)
{
    setObjectName(QStringLiteral("TrafficMonitor"));
    setWidget(BuildContents());
    m_pause->setChecked(m_model->IsPaused());
    // Hidden, the dock only notes that its counters are behind.
    connect(keeper, &CLinkKeeper::countersChanged, this, [this] {
        if (isVisible())
            UpdateCounters();
        else
            m_countersBehind = true;
    });
    UpdateCounters();
}

CTrafficDock::~CTrafficDock() = default;

QWidget* CTrafficDock::BuildContents()
{
    auto* contents = new QWidget(this);
    m_pause = new QPushButton(tr("Pause"), contents);
    m_pause->setCheckable(true);
    m_clear = new QPushButton(tr("Clear"), contents);
    m_save = new QPushButton(tr("Save as text..."), contents);
    m_reset = new QPushButton(tr("Reset counters"), contents);
    m_counters = new QLabel(contents);
    m_counters->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_counters->setWordWrap(true); // a narrow dock wraps the counters instead of widening

    m_view = new QTableView(contents);
    m_view->setModel(m_model);
    m_view->setWordWrap(false);
    m_view->setShowGrid(false);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured line by line, however long the
    // log grows.
    const QFontMetrics fm = m_view->fontMetrics();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(CTrafficModel::TimeColumn,
                          fm.horizontalAdvance(QStringLiteral("00:00:00.000")) + 16);
    header->resizeSection(CTrafficModel::DirectionColumn,
                          fm.horizontalAdvance(tr("Dir")) + 16);
    m_bytesWidth = fm.horizontalAdvance(QStringLiteral("00 ")) * 14 + 16;
    header->resizeSection(CTrafficModel::BytesColumn, m_bytesWidth);
    header->setStretchLastSection(true);
    // The viewport, not the view: the view hears of its new size before its viewport has it.
    m_view->viewport()->installEventFilter(this);

    // Two short rows, so that a narrow dock still shows the table whole: the line's buttons,
    // then the counters with their reset.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    auto* counters = new QHBoxLayout;
    counters->addWidget(m_counters, 1);
    counters->addWidget(m_reset, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addLayout(counters);
    layout->addWidget(m_view, 1);

    connect(m_pause, &QPushButton::toggled, this, &CTrafficDock::OnPause);
    connect(m_clear, &QPushButton::clicked, m_model, &CTrafficModel::Clear);
    connect(m_save, &QPushButton::clicked, this, &CTrafficDock::OnSave);
    connect(m_reset, &QPushButton::clicked, this, [] { g_LinkHealth.Reset(); });

    // New lines keep the newest in sight, unless the operator scrolled back to read. Lines
    // come in while the monitor is hidden too: opened, it shows the newest.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = m_view->verticalScrollBar();
        if (isVisible())
            m_follow = bar->value() >= bar->maximum();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_follow && isVisible())
            m_view->scrollToBottom();
    });
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && m_countersBehind)
            UpdateCounters();
        if (visible && m_follow)
            QMetaObject::invokeMethod(m_view, &QTableView::scrollToBottom, Qt::QueuedConnection);
    });
    return contents;
}

void CTrafficDock::OnPause(bool paused)
{
    m_model->SetPaused(paused);
    m_pause->setText(paused ? tr("Resume") : tr("Pause"));
}

bool CTrafficDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return QDockWidget::eventFilter(watched, event);
}

void CTrafficDock::FitColumns()
{
    QHeaderView* header = m_view->horizontalHeader();
    const int room = m_view->viewport()->width() - header->sectionSize(CTrafficModel::TimeColumn) -
                     header->sectionSize(CTrafficModel::DirectionColumn);
    // The summary keeps at least half of what is left; the bytes (elided) get the rest.
    const int bytes = std::clamp(room / 2, header->minimumSectionSize(), m_bytesWidth);
    header->resizeSection(CTrafficModel::BytesColumn, bytes);
}

namespace {

// Where the lines came from: the link open now (or the one being kept), its device, its kind.
std::string CurrentTrafficHeader()
{
    const LinkIdentity link = CurrentLink();
    TrafficHeader header;
    header.port = g_pPort->IsOpen() && !link.port.empty() ? link.port : "not connected";
    header.address = g_nDeviceAddr;
    const unsigned kind = static_cast<unsigned>(g_nConnectionKind);
    header.link = kind < std::size(kConnectionKinds) ? kConnectionKinds[kind] : "";
    if (kind == 0 && g_nBaudIndex >= 0 && g_nBaudIndex < static_cast<int>(std::size(kBaudTexts)))
        header.link += std::string(" ") + kBaudTexts[g_nBaudIndex] + "bps";
    const QDateTime now = QDateTime::currentDateTime();
    header.date = FormatIsoTime(now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60, false);
    return FormatTrafficHeader(header);
}

} // namespace

void CTrafficDock::OnSave()
{
    const QString path =
        AskSaveFileName(this, tr("Save traffic as text"), QStringLiteral("traffic.txt"),
                        tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    if (const auto reason =
            SaveTrafficText(m_model->Log(), path.toStdString(), CurrentTrafficHeader())) {
        MessageRecord box;
        box.text = tr("Can't save the traffic to ") + path + QStringLiteral("!");
        box.caption = tr("Warning");
        box.detail = QString::fromStdString(*reason);
        box.icon = MsgIcon::Stop;
        ShowMessageBox(this, box);
    }
}

void CTrafficDock::UpdateCounters()
{
    m_countersBehind = false;
    m_counters->setText(UiText(FormatCounterDetail(g_LinkHealth.Counters())));
}
