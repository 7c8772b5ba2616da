#pragma once

#include <array>

class RegisterBank;

// Harmonic content of the six measured channels (Va, Vb, Vc, Ia, Ib, Ic), orders 2 to 31, in
// per cent of the fundamental. The registers hold 0.1 % units; each THD register is the root
// sum of squares of its channel's harmonic registers, so the two always agree.
class HarmonicSpectrum
{
public:
    static constexpr int kChannels = 6;
    static constexpr int kFirstOrder = 2;
    static constexpr int kLastOrder = 31;

    HarmonicSpectrum(); // a typical spectrum: mostly odd orders, more on the currents

    // False for a channel 0-5 or an order 2-31 out of range, or a negative percentage.
    bool Set(int channel, int order, double percent);
    double Get(int channel, int order) const;

    // Writes 800-985; a channel whose fundamental reads 0 (active false) shows no harmonics.
    void Store(const std::array<bool, kChannels>& active, RegisterBank& bank) const;

private:
    std::array<std::array<double, kLastOrder - kFirstOrder + 1>, kChannels> m_percent{};
};
