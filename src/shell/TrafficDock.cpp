#include "TrafficDock.h"

#include "LinkKeeper.h"
#include "MessageBox.h"
#include "TrafficModel.h"
#include "comm/CommGlobals.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

CTrafficDock::CTrafficDock(CTrafficModel* model, CLinkKeeper* keeper, QWidget* parent)
    : QDockWidget(QStringLiteral("Traffic"), parent), m_model(model)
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
    m_pause = new QPushButton(QStringLiteral("Pause"), contents);
    m_pause->setCheckable(true);
    m_clear = new QPushButton(QStringLiteral("Clear"), contents);
    m_save = new QPushButton(QStringLiteral("Save as text..."), contents);
    m_reset = new QPushButton(QStringLiteral("Reset counters"), contents);
    m_counters = new QLabel(contents);
    m_counters->setTextInteractionFlags(Qt::TextSelectableByMouse);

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
                          fm.horizontalAdvance(QStringLiteral("Dir")) + 16);
    header->resizeSection(CTrafficModel::BytesColumn,
                          fm.horizontalAdvance(QStringLiteral("00 ")) * 14 + 16);
    header->setStretchLastSection(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(m_reset);
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(m_counters);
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
    m_pause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

void CTrafficDock::OnSave()
{
    const QString path =
        AskSaveFileName(this, QStringLiteral("Save traffic as text"), QStringLiteral("traffic.txt"),
                        QStringLiteral("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    if (const auto reason = SaveTrafficText(m_model->Log(), path.toStdString())) {
        MessageRecord box;
        box.text = QStringLiteral("Can't save the traffic to ") + path + QStringLiteral("!");
        box.caption = QStringLiteral("Warning");
        box.detail = QString::fromStdString(*reason);
        box.icon = MsgIcon::Stop;
        ShowMessageBox(this, box);
    }
}

void CTrafficDock::UpdateCounters()
{
    m_countersBehind = false;
    m_counters->setText(QString::fromStdString(FormatCounterDetail(g_LinkHealth.Counters())));
}
