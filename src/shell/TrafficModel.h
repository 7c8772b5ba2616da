#pragma once

#include "comm/FrameSummary.h"
#include "comm/TrafficLog.h"

#include <QAbstractTableModel>

// The traffic monitor's lines as a table: time, direction, bytes in hex, summary; bad frames,
// noise and silences in red. It holds the newest TrafficLog::kDefaultCapacity lines.
class CTrafficModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        TimeColumn,
        DirectionColumn,
        BytesColumn,
        SummaryColumn,
        ColumnCount
    };

    explicit CTrafficModel(QObject* parent = nullptr,
                           std::size_t capacity = TrafficLog::kDefaultCapacity);

    void AddBlock(bool sent, const Byte* data, int len);
    void AddSilence();
    void AddNote(const QString& text, bool bad);
    void Clear();

    const TrafficLog& Log() const { return m_log; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Makes room for one more line (dropping the oldest when full), then adds it with `add`.
    template <typename Add> void Append(Add add);

    TrafficLog m_log;
};
