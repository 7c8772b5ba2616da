/*
 * Presents the traffic log as a four-column table for Qt views. Capture hooks both ports'
 * observers, the link health's note listener and the keeper's signals, and each feeds Append
 * unless the model is paused. Append first removes the oldest rows the log must drop, then inserts
 * one row, telling views before and after each change. TextsOf caches the formatted texts of the
 * row last asked for, keyed by the log's serial. Every role and column of that row then reuses one
 * formatting pass.
 */
#include "TrafficModel.h"

#include "LinkKeeper.h"
#include "comm/CommGlobals.h"

#include <QColor>
#include <QCoreApplication>

CTrafficModel::CTrafficModel(QObject* parent, std::size_t capacity)
    : QAbstractTableModel(parent), m_log(capacity)
{
}

CTrafficModel::~CTrafficModel()
{
    // The hooks are cleared only if Capture ran, so none keeps calling into a destroyed model.
    if (m_capturing) {
        g_SerialPort.SetObserver({});
        g_NetworkPort.SetObserver({});
        g_LinkHealth.SetNoteListener({});
    }
}

void CTrafficModel::Capture(CLinkKeeper* keeper)
{
    // Serial or network, whichever the operator connects through.
    const CommPort::Observer observer = [this](CommPort::Direction direction, const Byte* data,
                                               int len) {
        // While paused, a block is dropped entirely; the log never receives it later.
        if (!m_paused)
            AddBlock(direction == CommPort::Direction::Written, data, len);
    };
    g_SerialPort.SetObserver(observer);
    g_NetworkPort.SetObserver(observer);
    // The exchange's words on frames it skipped and bytes it discarded.
    g_LinkHealth.SetNoteListener([this](const std::string& text) {
        if (!m_paused)
            AddNote(QString::fromStdString(text), true);
    });
    m_capturing = true;
    connect(keeper, &CLinkKeeper::silence, this, [this] {
        if (!m_paused)
            AddSilence();
    });
    connect(keeper, &CLinkKeeper::lost, this, [this, keeper] {
        if (!m_paused)
            AddNote(QCoreApplication::translate("CTrafficDock", "Connection lost: reconnecting to ") +
                        QString::fromStdString(keeper->Port()),
                    true);
    });
    connect(keeper, &CLinkKeeper::restored, this, [this, keeper] {
        if (!m_paused)
            AddNote(QCoreApplication::translate("CTrafficDock", "Connection back on ") + QString::fromStdString(keeper->Port()),
                    false);
    });
}

template <typename Add> void CTrafficModel::Append(std::size_t bytes, Add add)
{
    // DropsFor reports how many of the oldest lines must go to make room for these bytes. Example:
    // 3 drops removes rows 0 to 2 before the insert.
    if (const std::size_t drops = m_log.DropsFor(bytes)) {
        beginRemoveRows({}, 0, static_cast<int>(drops) - 1);
        for (std::size_t i = 0; i < drops; ++i)
            m_log.DropOldest();
        endRemoveRows();
    }
    // Taken after the drops, so the new row's index equals the log's size.
    const int row = static_cast<int>(m_log.Size());
    beginInsertRows({}, row, row);
    add();
    endInsertRows();
}

void CTrafficModel::AddBlock(bool sent, const Byte* data, int len)
{
    // A negative length counts as zero bytes for the drop budget.
    Append(len > 0 ? static_cast<std::size_t>(len) : 0,
           [&] { m_log.AddBlock(WallClockMs(), sent, data, len); });
}

void CTrafficModel::AddSilence()
{
    Append(0, [&] { m_log.AddSilence(WallClockMs()); });
}

void CTrafficModel::AddNote(const QString& text, bool bad)
{
    const std::string utf8 = text.toStdString();
    // The UTF-8 size, not the QString length, is charged against the log's budget.
    Append(utf8.size(), [&] { m_log.AddNote(WallClockMs(), utf8, bad); });
}

void CTrafficModel::Clear()
{
    // A reset rather than row removals: views discard everything at once.
    beginResetModel();
    m_log.Clear();
    endResetModel();
}

int CTrafficModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_log.Size());
}

int CTrafficModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const CTrafficModel::RowTexts& CTrafficModel::TextsOf(int row) const
{
    const auto i = static_cast<std::size_t>(row);
    // A line keeps its serial as older rows are dropped, so the cache stays valid even though its
    // row index shifts.
    if (m_row.serial == m_log.SerialAt(i))
        return m_row;
    const TrafficLine line = m_log.At(i);
    m_row.serial = m_log.SerialAt(i);
    m_row.bad = line.bad;
    m_row.texts[TimeColumn] = QString::fromStdString(FormatTrafficTime(line.timeMs));
    m_row.texts[DirectionColumn] = QString::fromLatin1(TrafficDirection(line.kind));
    m_row.texts[BytesColumn] =
        QString::fromStdString(HexBytes(line.bytes.data(), static_cast<int>(line.bytes.size())));
    m_row.texts[SummaryColumn] = QString::fromStdString(line.summary);
    return m_row;
}

QVariant CTrafficModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range indexes and roles other than foreground, display and tooltip return an empty
    // QVariant.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    if (role != Qt::ForegroundRole && role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const RowTexts& row = TextsOf(index.row());
    if (role == Qt::ForegroundRole)
        return row.bad ? QVariant(QColor(Qt::red)) : QVariant();
    // Display and tooltip both return the same full text, so an elided bytes cell can be read in
    // its tooltip.
    return row.texts[static_cast<std::size_t>(index.column())];
}

QVariant CTrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const kTitles[] = {QT_TR_NOOP("Time"), QT_TR_NOOP("Dir"),
                                          QT_TR_NOOP("Bytes"), QT_TR_NOOP("Summary")};
    // tr runs at each call, so the titles follow the current language.
    return section >= 0 && section < ColumnCount ? tr(kTitles[section]) : QVariant();
}
