#pragma once

// The trend's memory: the last two hours of every real-time quantity at the polling rate, as
// floats in a ring of fixed size, and its reduction to one min/max pair per pixel column.

#include "MeasureItems.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int kTrendQuantities = kMeasureItemCount;
inline constexpr std::int64_t kTrendSpanMs = 2 * 3600 * 1000;
// Two hours of readings every 600 ms.
inline constexpr std::size_t kTrendCapacity = kTrendSpanMs / kMeasurePeriodMs;
// Readings further apart than this leave a gap in the plot: a missed reply or two is bridged,
// a view change or a lost link is not.
inline constexpr std::int64_t kTrendGapMs = 2000;

using TrendSample = std::array<float, kTrendQuantities>;

class TrendRing
{
public:
    explicit TrendRing(std::size_t capacity = kTrendCapacity);

    // Adds a reading taken at `timeMs` (milliseconds since the epoch); the oldest goes when the
    // ring is full. A reading older than the newest one held is dropped: false.
    bool Append(std::int64_t timeMs, const TrendSample& values);
    void Clear();

    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_times.size(); }
    // Sample i, 0 the oldest.
    std::int64_t Time(std::size_t i) const { return m_times[Slot(i)]; }
    float Value(std::size_t i, int quantity) const
    {
        return m_values[Slot(i) * kTrendQuantities + static_cast<std::size_t>(quantity)];
    }
    // The first sample at or after `timeMs` (Size() when there is none).
    std::size_t LowerBound(std::int64_t timeMs) const;
    // What the ring holds on the heap; fixed at construction.
    std::size_t MemoryBytes() const;

private:
    std::size_t Slot(std::size_t i) const
    {
        const std::size_t s = m_first + i;
        return s >= m_times.size() ? s - m_times.size() : s;
    }

    std::vector<std::int64_t> m_times;
    std::vector<float> m_values; // capacity × kTrendQuantities
    std::size_t m_first = 0;
    std::size_t m_size = 0;
};

// One pixel column of one quantity: the smallest and largest value of its samples, which of
// the two came first, and whether a gap (no reading for more than the gap time) lies between
// this column's first sample and the sample before it.
struct TrendColumn
{
    int column;
    float min;
    float max;
    bool minFirst;
    bool gapBefore;
};

// The columns of [fromMs, toMs) split into `columns` equal parts that hold samples of
// `quantity`, left to right; columns without a sample are left out. The sample just before
// `fromMs` decides whether the first column follows a gap.
std::vector<TrendColumn> DecimateTrend(const TrendRing& ring, int quantity, std::int64_t fromMs,
                                       std::int64_t toMs, int columns,
                                       std::int64_t gapMs = kTrendGapMs);

// The 31 quantities of a decoded real-time block, in table order, scaled as the view shows
// them. False for a block short of 51 registers.
bool TrendSampleFromRegisters(std::span<const int> regs, TrendSample* out);
