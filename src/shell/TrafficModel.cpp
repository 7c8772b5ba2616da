#include "TrafficModel.h"

#include <QColor>

CTrafficModel::CTrafficModel(QObject* parent, std::size_t capacity)
    : QAbstractTableModel(parent), m_log(capacity)
{
}

template <typename Add> void CTrafficModel::Append(Add add)
{
    if (m_log.Full()) {
        beginRemoveRows({}, 0, 0);
        m_log.DropOldest();
        endRemoveRows();
    }
    const int row = static_cast<int>(m_log.Size());
    beginInsertRows({}, row, row);
    add();
    endInsertRows();
}

void CTrafficModel::AddBlock(bool sent, const Byte* data, int len)
{
    Append([&] { m_log.AddBlock(WallClockMs(), sent, data, len); });
}

void CTrafficModel::AddSilence()
{
    Append([&] { m_log.AddSilence(WallClockMs()); });
}

void CTrafficModel::AddNote(const QString& text, bool bad)
{
    Append([&] { m_log.AddNote(WallClockMs(), text.toStdString(), bad); });
}

void CTrafficModel::Clear()
{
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

QVariant CTrafficModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TrafficLine& line = m_log.At(static_cast<std::size_t>(index.row()));
    if (role == Qt::ForegroundRole)
        return line.bad ? QVariant(QColor(Qt::red)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case TimeColumn:
        return QString::fromStdString(FormatTrafficTime(line.timeMs));
    case DirectionColumn:
        return QString::fromLatin1(TrafficDirection(line.kind));
    case BytesColumn:
        return QString::fromStdString(
            HexBytes(line.bytes.data(), static_cast<int>(line.bytes.size())));
    case SummaryColumn:
        return QString::fromStdString(line.summary);
    default:
        return {};
    }
}

QVariant CTrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const kTitles[] = {QT_TR_NOOP("Time"), QT_TR_NOOP("Dir"),
                                          QT_TR_NOOP("Bytes"), QT_TR_NOOP("Summary")};
    return section >= 0 && section < ColumnCount ? tr(kTitles[section]) : QVariant();
}
