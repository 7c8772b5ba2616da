/*
 * Keeps a percentage for each channel and harmonic order, seeded with a typical distorted-supply
 * shape. Store writes it into the register bank as tenths of a percent, together with a THD for
 * each channel. Set and Get address cells by channel and order and ignore anything out of range.
 */
#include "HarmonicSpectrum.h"

#include "RegisterBank.h"
#include "SimRegisters.h"

#include <algorithm>
#include <cmath>

HarmonicSpectrum::HarmonicSpectrum()
{
    // Orders 3, 5, 7, 9, 11, 13 of a mains supply feeding rectifier loads; even orders and
    // the high orders stay small.
    const double voltage[] = {1.2, 2.1, 1.1, 0.4, 0.7, 0.5};
    const double current[] = {8.3, 5.6, 3.2, 1.4, 1.9, 1.1};
    const double phaseScale[] = {1.0, 1.06, 0.94};
    // Channels below 3 take the voltage table, the rest take the current table, and ch % 3 picks a
    // per-phase scale. For example, channel 4 at order 5 gives 5.6 × 1.06 = 5.936, which is stored
    // as 5.9.
    for (int ch = 0; ch < kChannels; ++ch) {
        const double* odd = ch < 3 ? voltage : current;
        const double scale = phaseScale[ch % 3];
        for (int order = kFirstOrder; order <= kLastOrder; ++order) {
            double p;
            if (order % 2 == 0)
                p = order <= 8 ? 0.2 : 0.1;
            else if (order <= 13)
                p = odd[(order - 3) / 2];
            else
                p = std::max(0.1, odd[5] * 13.0 / order);
            m_percent[ch][order - kFirstOrder] = std::round(p * scale * 10) / 10;
        }
    }
}

bool HarmonicSpectrum::Set(int channel, int order, double percent)
{
    // !(percent >= 0) also refuses NaN, which a plain percent < 0 test would let through.
    if (channel < 0 || channel >= kChannels || order < kFirstOrder || order > kLastOrder ||
        !(percent >= 0))
        return false;
    m_percent[channel][order - kFirstOrder] = percent;
    return true;
}

double HarmonicSpectrum::Get(int channel, int order) const
{
    if (channel < 0 || channel >= kChannels || order < kFirstOrder || order > kLastOrder)
        return 0;
    return m_percent[channel][order - kFirstOrder];
}

void HarmonicSpectrum::Store(const std::array<bool, kChannels>& active, RegisterBank& bank) const
{
    constexpr int orders = kLastOrder - kFirstOrder + 1;
    for (int ch = 0; ch < kChannels; ++ch) {
        double sumSquares = 0;
        for (int i = 0; i < orders; ++i) {
            // An inactive channel writes zeros for every order, so its THD also comes out 0.
            const long tenths =
                active[ch] ? std::clamp(std::lround(m_percent[ch][i] * 10), 0L, 65535L) : 0L;
            bank.Set(SimReg::kHarmonics + orders * ch + i, static_cast<int>(tenths));
            sumSquares += static_cast<double>(tenths) * static_cast<double>(tenths);
        }
        // THD is the root of the summed squares of the stored tenths, so it is itself in tenths.
        // Orders at 12 and 21 alone give √585 ≈ 24.
        const long thd = std::clamp(std::lround(std::sqrt(sumSquares)), 0L, 65535L);
        bank.Set(SimReg::kThd + ch, static_cast<int>(thd));
    }
}
