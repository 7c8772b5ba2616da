#include "TrafficDock.h"

#include "LinkKeeper.h"
#include "MessageBox.h"
#include "TrafficModel.h"
#include "UiText.h"
#include "comm/CommGlobals.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

CTrafficDock::CTrafficDock(CLinkKeeper* keeper, QWidget* parent)
    : QDockWidget(tr("Traffic"), parent), m_keeper(keeper)
{
    setObjectName(QStringLiteral("TrafficMonitor"));
    m_model = new CTrafficModel(this);
    setWidget(BuildContents());

    // Serial or network, whichever the operator connects through.
    const CommPort::Observer observer = [this](CommPort::Direction direction, const Byte* data,
                                               int len) {
        if (Capturing())
            m_model->AddBlock(direction == CommPort::Direction::Written, data, len);
    };
    g_SerialPort.SetObserver(observer);
    g_NetworkPort.SetObserver(observer);
    connect(m_keeper, &CLinkKeeper::countersChanged, this, &CTrafficDock::UpdateCounters);
    connect(m_keeper, &CLinkKeeper::silence, this, [this] {
        if (Capturing())
            m_model->AddSilence();
    });
    connect(m_keeper, &CLinkKeeper::lost, this, [this] {
        if (Capturing())
            m_model->AddNote(tr("Connection lost: reconnecting to ") +
                                 QString::fromStdString(m_keeper->Port()),
                             true);
    });
    connect(m_keeper, &CLinkKeeper::restored, this, [this] {
        if (Capturing())
            m_model->AddNote(tr("Connection back on ") + QString::fromStdString(m_keeper->Port()),
                             false);
    });
    UpdateCounters();
}

CTrafficDock::~CTrafficDock()
{
    g_SerialPort.SetObserver({});
    g_NetworkPort.SetObserver({});
}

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
    header->resizeSection(CTrafficModel::DirectionColumn, fm.horizontalAdvance(tr("Dir")) + 16);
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
        if (visible && m_follow)
            QMetaObject::invokeMethod(m_view, &QTableView::scrollToBottom, Qt::QueuedConnection);
    });
    return contents;
}

bool CTrafficDock::Capturing() const
{
    return !m_pause->isChecked();
}

void CTrafficDock::OnPause(bool paused)
{
    m_pause->setText(paused ? tr("Resume") : tr("Pause"));
}

void CTrafficDock::OnSave()
{
    const QString path =
        AskSaveFileName(this, tr("Save traffic as text"), QStringLiteral("traffic.txt"),
                        tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    if (const auto reason = SaveTrafficText(m_model->Log(), path.toStdString())) {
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
    m_counters->setText(UiText(FormatCounterDetail(g_LinkHealth.Counters())));
}
