/*
 * Keeps readings in two parallel flat arrays, one of times and one holding a row of
 * kTrendQuantities floats per reading, addressed through Slot so that logical index 0 is the
 * oldest. Append keeps times non-decreasing, which LowerBound's binary search and DecimateTrend's
 * left-to-right scan depend on. DecimateTrend turns a time window into one min/max pair and one
 * gap mark per pixel column, and TrendSampleFromRegisters fills a row from a decoded register
 * block.
 */
#include "TrendRing.h"

#include <algorithm>

// A capacity of 0 becomes 1, so Slot's wrap and Append's overwrite always have a slot to use.
TrendRing::TrendRing(std::size_t capacity)
    : m_times(std::max<std::size_t>(capacity, 1)), m_values(m_times.size() * kTrendQuantities)
{
}

bool TrendRing::Append(std::int64_t timeMs, const TrendSample& values)
{
    // Equal times are accepted; only a reading earlier than the newest one is refused.
    if (m_size > 0 && timeMs < Time(m_size - 1))
        return false;
    std::size_t slot;
    if (m_size < m_times.size()) {
        slot = Slot(m_size);
        ++m_size;
    } else {
        // When the ring is full, the oldest slot is overwritten and m_first moves on by one, so
        // the new reading becomes index Size()-1 and the old index 1 becomes index 0.
        slot = m_first;
        m_first = Slot(1);
    }
    m_times[slot] = timeMs;
    std::copy(values.begin(), values.end(), m_values.begin() + slot * kTrendQuantities);
    return true;
}

void TrendRing::Clear()
{
    // The arrays stay allocated and only the indices reset, so MemoryBytes reports the same figure
    // after a Clear.
    m_first = 0;
    m_size = 0;
}

std::size_t TrendRing::LowerBound(std::int64_t timeMs) const
{
    std::size_t lo = 0, hi = m_size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Time(mid) < timeMs)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t TrendRing::MemoryBytes() const
{
    return m_times.capacity() * sizeof(std::int64_t) + m_values.capacity() * sizeof(float);
}

std::vector<TrendColumn> DecimateTrend(const TrendRing& ring, int quantity, std::int64_t fromMs,
                                       std::int64_t toMs, int columns, std::int64_t gapMs)
{
    std::vector<TrendColumn> out;
    if (columns <= 0 || toMs <= fromMs || quantity < 0 || quantity >= kTrendQuantities)
        return out;
    const std::int64_t span = toMs - fromMs;
    std::size_t i = ring.LowerBound(fromMs);
    // A reading long before the window is a gap as much as one just before it.
    std::int64_t previous = i > 0 ? ring.Time(i - 1) : fromMs - gapMs - 1;
    bool gap = false;
    for (; i < ring.Size(); ++i) {
        const std::int64_t t = ring.Time(i);
        if (t >= toMs)
            break;
        gap = gap || t - previous > gapMs;
        previous = t;
        // The column is the sample's offset into the window scaled to the column count. For a
        // window of 0..6000 ms, 600 columns and a sample at 1234 ms: 1234*600/6000 = 123 after
        // truncation.
        const int column = static_cast<int>((t - fromMs) * columns / span);
        const float v = ring.Value(i, quantity);
        if (out.empty() || out.back().column != column) {
            out.push_back({column, v, v, true, gap});
            gap = false;
            continue;
        }
        TrendColumn& c = out.back();
        if (gap) {
            // A gap inside one column: the column stands for both sides; the break is drawn
            // before it.
            c.gapBefore = true;
            gap = false;
        }
        // Only a new extreme moves minFirst: a new minimum means the maximum came earlier, and a
        // new maximum means the reverse. A one-sample column keeps minFirst true.
        if (v < c.min) {
            c.min = v;
            c.minFirst = false;
        } else if (v > c.max) {
            c.max = v;
            c.minFirst = true;
        }
    }
    return out;
}

bool TrendSampleFromRegisters(std::span<const int> regs, TrendSample* out)
{
    // A short reply returns false before writing anything, so *out keeps its earlier contents.
    if (!ReplyCovers(static_cast<int>(regs.size()), kMeasureBlock.count))
        return false;
    for (int q = 0; q < kTrendQuantities; ++q) {
        ScaledValue v;
        (*out)[q] = MeasureScaledValue(g_MeasureItems[q], regs, &v)
                        ? static_cast<float>(v.ToDouble())
                        : 0.0f;
    }
    return true;
}
