#pragma once

#include "comm/FrameSummary.h"
#include "comm/TrafficLog.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>

class CLinkKeeper;

// The traffic monitor's lines as a table: time, direction, bytes in hex, summary; bad frames,
// noise and silences in red. It holds the newest TrafficLog::kDefaultCapacity lines as raw
// frames; a line's texts are made only when a view asks for them.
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
    ~CTrafficModel() override;

    // Captures every block the ports (serial and network) write and read, and the keeper's
    // silences and link events, from now on (unless paused).
    void Capture(CLinkKeeper* keeper);
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }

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
    // Makes room for a line of `bytes` bytes (dropping the oldest as needed), then adds it
    // with `add`.
    template <typename Add> void Append(std::size_t bytes, Add add);
    // The texts of one line: a view asks for each column of a row in turn.
    struct RowTexts
    {
        std::uint64_t serial = UINT64_MAX;
        bool bad = false;
        std::array<QString, ColumnCount> texts;
    };
    const RowTexts& TextsOf(int row) const;

    TrafficLog m_log;
    mutable RowTexts m_row;
    bool m_paused = false;
    bool m_capturing = false;
};
