#pragma once

#include "HarmonicSpectrum.h"
#include "ReadingCalculator.h"
#include "RegisterBank.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

// The simulated KRV68 itself, without the line: registers, coils and inputs, how each write
// acts, and the live part (readings from the source, energy, demand, harmonics, alarms and
// relays) that Update advances. Modbus operations return 0 or a Modbus exception code.
// Not thread-safe: MeterSimulator serialises every call.
class MeterModel
{
public:
    using Clock = std::chrono::steady_clock;

    MeterModel();

    // Advances the live model to `now` (scaled by the time scale) and recomputes the
    // measured registers. With live off it only moves the clock.
    void Update(Clock::time_point now);

    int ReadRegisters(int start, int count, std::vector<int>* out) const;
    // Function 16: a write to a factory area must carry the key word first.
    int WriteRegisters(int start, const std::vector<int>& values);
    int WriteRegister(int reg, int value); // function 6: plain areas only
    int ReadCoils(int start, int count, std::vector<int>* out) const;
    int ReadInputs(int start, int count, std::vector<int>* out) const;
    int WriteCoil(int coil, bool on);

    RegisterBank& Bank() { return m_bank; }
    const RegisterBank& Bank() const { return m_bank; }
    void SetInput(int index, bool on);
    bool Input(int index) const;
    bool Coil(int index) const;
    void SetLive(bool on);
    bool Live() const { return m_live; }
    void SetSource(const PhaseSource& phase, double hz); // all three phases
    void SetPhaseSource(int phase, const PhaseSource& source);
    bool SetHarmonic(int channel, int order, double percent);
    void SetTimeScale(double factor);
    void SetMeterError(int phase, const AnalogError& error); // phase 0-2
    AnalogError MeterError(int phase) const;

    static constexpr double kDemandPeriodSeconds = 900.0;
    static constexpr double kPhaseLossVolts = 44.0; // 20 % of the rated 220 V

private:
    int ApplyData(int start, const std::vector<int>& data);
    void ClearEnergy();
    void ClearDemand();
    void RestoreUserParameters();
    void RestoreFactoryDefaults();
    void SyncEnergy();
    void StoreEnergy();
    void StoreDemand();
    void Advance(double seconds);
    void UpdateEnergy(const Readings& r, double seconds);
    void UpdateDemand(const Readings& r, double seconds);
    void UpdateAlarms();
    void UpdateRelays();

    RegisterBank m_bank;
    HarmonicSpectrum m_harmonics;
    std::array<PhaseSource, 3> m_source{};
    std::array<AnalogError, 3> m_errors{};
    double m_hz = 50.0;
    std::array<bool, 2> m_inputs{};
    bool m_live = true;
    double m_timeScale = 1.0;
    bool m_clockStarted = false;
    Clock::time_point m_lastUpdate{};
    double m_now = 0; // model seconds

    // Import/export active, import/export reactive, in 0.1 kWh / kvarh with fractions.
    std::array<double, 4> m_energy{};
    std::array<std::uint32_t, 4> m_energyStored{};
    std::array<double, 7> m_demand{}; // Ia, Ib, Ic (mA), Pa, Pb, Pc, Ptot (0.1 W)
    std::array<double, 7> m_maxDemand{};
    bool m_demandPrimed = false;
    std::array<double, 9> m_alarmSince{}; // model time a condition began; < 0 while false
    std::array<double, 2> m_relayOffAt{}; // model time a relay drops out; < 0 for none
};
