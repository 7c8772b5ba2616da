/*
 * Keeps a simulated meter's state in a RegisterBank and derives its live registers from the
 * simulated source. Advance computes readings and stores them, then harmonics, energy, demand,
 * alarms and relays, in that order; each later step reads registers an earlier one wrote. Energy
 * is accumulated in doubles with fractions and mirrored into 32-bit counters, and m_energyStored
 * remembers the last written values so a counter changed directly in the bank can be detected.
 * Modbus entry points check addresses with RegisterBank's area rules and then go through
 * ApplyData, where a few command registers act instead of storing. Model time m_now only moves
 * through Update, scaled by the time scale.
 */
#include "MeterModel.h"

#include "SimRegisters.h"

#include <algorithm>
#include <cmath>

namespace {

// The index order matches m_energy and m_energyStored: import active, export active, import
// reactive, export reactive.
constexpr int kEnergyRegs[4] = {SimReg::kEnergyImpActive, SimReg::kEnergyExpActive,
                                SimReg::kEnergyImpReactive, SimReg::kEnergyExpReactive};
// 0.1 kWh is 100 Wh, or 360000 J, so watts times seconds divided by this gives tenths of kWh. For
// example, 1000 W for 3600 s is 3.6e6 J, which is 10 tenths.
constexpr double kJoulesPerTenthKwh = 360000.0;

} // namespace

MeterModel::MeterModel()
{
    m_energy = {1234567, 2345, 345678, 456}; // a meter that has been in service for a while
    // Writes the counters and records m_energyStored before anything else reads them, so the first
    // SyncEnergy sees no outside change.
    StoreEnergy();
    // -1 marks that no alarm condition has begun and no relay drop-out is pending.
    m_alarmSince.fill(-1);
    m_relayOffAt.fill(-1);
    const Readings r = ReadingCalculator::Compute(m_source, m_hz, m_bank, m_errors);
    ReadingCalculator::Store(r, m_bank);
    // m_demandPrimed is still false, so demand and maximum demand start at the present load and
    // the zero seconds are not used.
    UpdateDemand(r, 0);
    m_harmonics.Store({true, true, true, true, true, true}, m_bank);
}

void MeterModel::Update(Clock::time_point now)
{
    if (!m_clockStarted) {
        m_clockStarted = true;
        m_lastUpdate = now;
    }
    // Clamping at zero keeps a time point older than the last one from running the model
    // backwards. The interval is then scaled: 2 s real at scale 60 is 120 model seconds.
    const double seconds =
        std::max(0.0, std::chrono::duration<double>(now - m_lastUpdate).count()) * m_timeScale;
    // The anchor moves even with live off, so switching live back on does not replay the paused
    // interval.
    m_lastUpdate = now;
    if (m_live)
        Advance(seconds);
}

void MeterModel::Advance(double seconds)
{
    m_now += seconds;
    const Readings r = ReadingCalculator::Compute(m_source, m_hz, m_bank, m_errors);
    ReadingCalculator::Store(r, m_bank);
    std::array<bool, HarmonicSpectrum::kChannels> active{};
    for (int k = 0; k < 3; ++k) {
        // A channel counts as active when its stored reading is above zero. This is read after
        // Store, so it reflects this step's readings.
        active[k] = m_bank.Get(SimReg::kVoltage + k) > 0;
        active[3 + k] = m_bank.Get(SimReg::kCurrent + k) > 0;
    }
    m_harmonics.Store(active, m_bank);
    // Energy and demand use the readings r. Alarms read the registers Store just wrote, and relays
    // read the alarm bits UpdateAlarms writes, so this order matters.
    UpdateEnergy(r, seconds);
    UpdateDemand(r, seconds);
    UpdateAlarms();
    UpdateRelays();
}

void MeterModel::SyncEnergy()
{
    // A counter changed behind the model's back (a test set it) is taken as it now reads.
    for (int i = 0; i < 4; ++i) {
        // The bank differs from what the model last wrote only if something else wrote the
        // register. That value is then adopted, with its fraction lost.
        const std::uint32_t now = m_bank.Get32(kEnergyRegs[i]);
        if (now != m_energyStored[i])
            m_energy[i] = now;
    }
}

void MeterModel::StoreEnergy()
{
    for (int i = 0; i < 4; ++i) {
        // Counters wrap at 2^32 like a 32-bit register and keep their fraction; 4294967296.5
        // becomes 0.5.
        m_energy[i] = std::fmod(m_energy[i], 4294967296.0);
        m_energyStored[i] = static_cast<std::uint32_t>(m_energy[i]);
        m_bank.Set32(kEnergyRegs[i], m_energyStored[i]);
    }
    // Totals are import plus export. The unsigned addition also wraps modulo 2^32.
    m_bank.Set32(SimReg::kEnergyTotalActive, m_energyStored[0] + m_energyStored[1]);
    m_bank.Set32(SimReg::kEnergyTotalReactive, m_energyStored[2] + m_energyStored[3]);
}

void MeterModel::UpdateEnergy(const Readings& r, double seconds)
{
    // Syncing first makes an outside write the base that the new energy is added to.
    SyncEnergy();
    // The counters hold primary energy: the secondary power times both transformer ratios.
    const double ratio = static_cast<double>(m_bank.Get(SimReg::kCtRatio)) *
                         static_cast<double>(m_bank.Get(SimReg::kPtRatio));
    double watts = 0, vars = 0;
    for (int k = 0; k < 3; ++k) {
        // Phases whose countsEnergy is false add no power to either sum.
        if (r.countsEnergy[k]) {
            watts += r.watts[k];
            vars += r.vars[k];
        }
    }
    // For example, with a net 1100 W, CT 100 and PT 1 (ratio 100), a 36 s step gives 1100 × 100 ×
    // 36 / 360000 = 11 tenths, or 1.1 kWh.
    const double active = watts * ratio * seconds / kJoulesPerTenthKwh;
    const double reactive = vars * ratio * seconds / kJoulesPerTenthKwh;
    // The sign of the net sum picks the counter, and the magnitude is added. So in one step either
    // import or export grows, never both.
    m_energy[active >= 0 ? 0 : 1] += std::abs(active);
    m_energy[reactive >= 0 ? 2 : 3] += std::abs(reactive);
    StoreEnergy();
}

void MeterModel::UpdateDemand(const Readings& r, double seconds)
{
    // Currents are converted to mA and powers to 0.1 W, matching the units of m_demand.
    const std::array<double, 7> present = {r.amps[0] * 1000, r.amps[1] * 1000, r.amps[2] * 1000,
                                           r.watts[0] * 10,  r.watts[1] * 10,  r.watts[2] * 10,
                                           r.totalWatts * 10};
    if (!m_demandPrimed) {
        // Switched on long ago: demand has settled on the present load.
        m_demand = present;
        m_maxDemand = present;
        m_demandPrimed = true;
    } else {
        // Thermal demand: 90 % of a step within one demand period.
        const double alpha = 1.0 - std::exp(-seconds * std::log(10.0) / kDemandPeriodSeconds);
        for (std::size_t i = 0; i < present.size(); ++i) {
            m_demand[i] += (present[i] - m_demand[i]) * alpha;
            // Maximum demand follows the smoothed demand, not the instant load, and only rises
            // until ClearDemand.
            m_maxDemand[i] = std::max(m_maxDemand[i], m_demand[i]);
        }
    }
    StoreDemand();
}

void MeterModel::StoreDemand()
{
    auto store = [&](int base, const std::array<double, 7>& d) {
        for (int i = 0; i < 3; ++i) {
            // Currents are unsigned 16-bit (70 A is 70000 mA, which stores as 65535), powers are
            // signed 16-bit clamped to ±32767/−32768, and the total is a signed 32-bit pair at
            // base + 6.
            m_bank.Set(base + i, static_cast<int>(std::clamp(std::lround(d[i]), 0L, 65535L)));
            m_bank.Set(base + 3 + i,
                       static_cast<int>(std::clamp(std::lround(d[3 + i]), -32768L, 32767L)));
        }
        m_bank.SetSigned32(base + 6, std::llround(d[6]));
    };
    store(SimReg::kDemand, m_demand);
    // The maximum block starts 8 registers later: three currents, three powers and the
    // two-register total.
    store(SimReg::kDemand + 8, m_maxDemand);
}

void MeterModel::UpdateAlarms()
{
    auto reg = [&](int r) { return static_cast<double>(m_bank.Get(r)); };
    auto reg32 = [&](int r) { return static_cast<double>(m_bank.Get32(r)); };
    const double ct = reg(SimReg::kCtRatio);
    const double pt = reg(SimReg::kPtRatio);
    // The minimums start huge so the first phase always replaces them.
    double vMax = 0, vMin = 1e12, iMax = 0, iMin = 1e12;
    for (int k = 0; k < 3; ++k) {
        vMax = std::max(vMax, reg(SimReg::kVoltage + k));
        vMin = std::min(vMin, reg(SimReg::kVoltage + k));
        // A reading of 5000 with CT ratio 100 gives 5000 tenths of primary amperes.
        const double primaryTenths = reg(SimReg::kCurrent + k) * ct / 100.0; // 0.1 A
        iMax = std::max(iMax, primaryTenths);
        iMin = std::min(iMin, primaryTenths);
    }
    const double hz = reg(SimReg::kFrequency);
    // Total power is read as signed, so export yields a negative value, which can never exceed a
    // positive limit.
    const double kwTenths =
        static_cast<double>(static_cast<std::int32_t>(m_bank.Get32(SimReg::kPowerTotal))) * ct *
        pt / 1000.0; // 0.1 W on the secondary -> 0.1 kW primary
    // A limit of 0 disables its check.
    auto above = [](double limit, double v) { return limit > 0 && v > limit; };
    auto below = [](double limit, double v) { return limit > 0 && v < limit; };

    // The index is the alarm bit: 0 and 1 highest voltage above / lowest voltage below, 2 and 3
    // highest / lowest primary current against 32-bit limits, 4 and 5 frequency above / below, 6
    // total primary power above, 7 lowest voltage under kPhaseLossVolts × 100 while 237 reads 0, 8
    // input 1 off while 238 reads 1.
    const std::array<bool, 9> condition = {
        above(reg(220), vMax),
        below(reg(222), vMin),
        above(reg32(224), iMax),
        below(reg32(227), iMin),
        above(reg(230), hz),
        below(reg(232), hz),
        above(reg32(234), kwTenths),
        m_bank.Get(237) == 0 && vMin < kPhaseLossVolts * 100,
        m_bank.Get(238) == 1 && !m_inputs[1],
    };
    // Bits 7 and 8 have no delay register and set as soon as their condition holds.
    const int delayReg[9] = {221, 223, 226, 229, 231, 233, 236, -1, -1};
    int bits = 0;
    for (int b = 0; b < 9; ++b) {
        if (!condition[b]) {
            // A condition that clears even for one step restarts its delay.
            m_alarmSince[b] = -1;
            continue;
        }
        if (m_alarmSince[b] < 0)
            m_alarmSince[b] = m_now;
        const double delay = delayReg[b] < 0 ? 0.0 : reg(delayReg[b]);
        // Delays are in model seconds. A condition that began at 100 with delay 5 sets its bit
        // from m_now = 105 on.
        if (m_now - m_alarmSince[b] >= delay)
            bits |= 1 << b;
    }
    m_bank.Set(SimReg::kAlarmBits, bits);
}

void MeterModel::UpdateRelays()
{
    // 0x1FF covers all nine alarm bits.
    const bool alarm = (m_bank.Get(SimReg::kAlarmBits) & 0x1FF) != 0;
    int state = m_bank.Get(SimReg::kRelayState);
    for (int j = 0; j < 2; ++j) {
        const bool alarmMode = m_bank.Get(SimReg::kRelayMode1 + 2 * j) == 1;
        const int returnTime = m_bank.Get(SimReg::kRelayTime1 + 2 * j);
        bool on = (state >> j) & 1;
        // While any alarm is set, an alarm-mode relay is held on and any pending drop-out is
        // cancelled.
        if (alarmMode && alarm) {
            on = true;
            m_relayOffAt[j] = -1;
        } else if (alarmMode && on && m_relayOffAt[j] < 0) {
            m_relayOffAt[j] = m_now + returnTime;
        }
        // This also ends pulses that WriteCoil scheduled for relays not in alarm mode.
        if (on && m_relayOffAt[j] >= 0 && m_now >= m_relayOffAt[j]) {
            on = false;
            m_relayOffAt[j] = -1;
        }
        state = on ? (state | (1 << j)) : (state & ~(1 << j));
    }
    m_bank.Set(SimReg::kRelayState, state);
}

int MeterModel::ReadRegisters(int start, int count, std::vector<int>* out) const
{
    // 2 is the Modbus illegal data address code. out is left untouched on failure.
    if (!RegisterBank::IsReadable(start, count))
        return 2;
    out->clear();
    for (int i = 0; i < count; ++i)
        out->push_back(m_bank.Get(start + i));
    return 0;
}

int MeterModel::WriteRegisters(int start, const std::vector<int>& values)
{
    // 3 is the Modbus illegal data value code.
    if (values.empty())
        return 3;
    if (RegisterBank::IsKeyed(start)) {
        // Only the low 16 bits are compared. The key word occupies no register, so values[1] lands
        // at start.
        if ((values[0] & 0xFFFF) != SimReg::kWriteKey)
            return 3; // a factory write without the key word
        const std::vector<int> data(values.begin() + 1, values.end());
        if (!RegisterBank::IsKeyedWritable(start, static_cast<int>(data.size())))
            return 2;
        return ApplyData(start, data);
    }
    if (!RegisterBank::IsPlainWritable(start, static_cast<int>(values.size())))
        return 2;
    return ApplyData(start, values);
}

int MeterModel::WriteRegister(int reg, int value)
{
    if (RegisterBank::IsKeyed(reg))
        return 3; // a single register cannot carry the key word
    if (!RegisterBank::IsPlainWritable(reg, 1))
        return 2;
    return ApplyData(reg, {value});
}

int MeterModel::ApplyData(int start, const std::vector<int>& data)
{
    // If any value is refused, the whole write fails before a single register changes.
    if (!m_bank.ValuesAccepted(start, data))
        return 3;
    bool presets = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int reg = start + static_cast<int>(i);
        // Command registers act instead of storing the written value. Each one is handled in
        // register order, so a later command in the same write sees the effects of earlier ones.
        switch (reg) {
        case SimReg::kDemandClear:
            ClearDemand();
            break;
        case SimReg::kEnergyClear:
            ClearEnergy();
            break;
        case SimReg::kCalibEnable:
            // The written value is ignored; any write enables calibration.
            m_bank.Set(reg, 1); // reads 1 from now on: calibration enabled
            break;
        case SimReg::kRestoreUser:
            RestoreUserParameters();
            break;
        case SimReg::kRestoreFactory:
            RestoreFactoryDefaults();
            break;
        default:
            m_bank.Set(reg, data[i]);
            // kPresets to kPresets + 7 are four 32-bit preset pairs, one per energy counter.
            presets = presets || (reg >= SimReg::kPresets && reg < SimReg::kPresets + 8);
        }
    }
    if (presets) {
        // A preset replaces the counter of every pair the write touched.
        SyncEnergy();
        for (int c = 0; c < 4; ++c) {
            const int low = SimReg::kPresets + 2 * c;
            // Pair c is touched when its high word is at or after start and its low word is before
            // the end. A one-register write at kPresets + 3 touches only pair 1.
            if (low + 1 >= start && low < start + static_cast<int>(data.size()))
                m_energy[c] = m_bank.Get32(low);
        }
        StoreEnergy();
    }
    return 0;
}

void MeterModel::ClearEnergy()
{
    m_energy.fill(0);
    StoreEnergy();
}

void MeterModel::ClearDemand()
{
    m_demand.fill(0);
    m_maxDemand.fill(0);
    StoreDemand();
}

void MeterModel::RestoreUserParameters()
{
    m_bank.LoadUserDefaults();
}

void MeterModel::RestoreFactoryDefaults()
{
    m_bank.LoadUserDefaults();
    m_bank.LoadCalibrationDefaults();
    // Factory restore zeroes everything from the presets to the end of the configuration area,
    // turns calibration off, and clears energy and demand.
    for (int reg = SimReg::kPresets; reg <= SimReg::kConfigEnd; ++reg)
        m_bank.Set(reg, 0);
    m_bank.Set(SimReg::kCalibEnable, 0);
    ClearEnergy();
    ClearDemand();
}

int MeterModel::ReadCoils(int start, int count, std::vector<int>* out) const
{
    // Coils are relay outputs, one bit each in kRelayState.
    if (start < 0 || start + count > SimReg::kCoilCount)
        return 2;
    out->clear();
    for (int i = start; i < start + count; ++i)
        out->push_back(Coil(i) ? 1 : 0);
    return 0;
}

int MeterModel::ReadInputs(int start, int count, std::vector<int>* out) const
{
    if (start < 0 || start + count > SimReg::kInputCount)
        return 2;
    out->clear();
    for (int i = start; i < start + count; ++i)
        out->push_back(m_inputs[static_cast<std::size_t>(i)] ? 1 : 0);
    return 0;
}

int MeterModel::WriteCoil(int coil, bool on)
{
    if (coil < 0 || coil >= SimReg::kCoilCount)
        return 2;
    // Coil j maps to relay j: its mode is at kRelayMode1 + 2j and its time at kRelayTime1 + 2j.
    if (m_bank.Get(SimReg::kRelayMode1 + 2 * coil) == 1)
        return 3; // the relay follows the alarms, not remote commands
    int state = m_bank.Get(SimReg::kRelayState);
    state = on ? (state | (1 << coil)) : (state & ~(1 << coil));
    m_bank.Set(SimReg::kRelayState, state);
    const int pulse = m_bank.Get(SimReg::kRelayTime1 + 2 * coil);
    // A positive time turns an on command into a pulse, which UpdateRelays ends at m_now + pulse.
    // An off command, or a time of 0, cancels any pending drop-out.
    m_relayOffAt[static_cast<std::size_t>(coil)] = on && pulse > 0 ? m_now + pulse : -1;
    return 0;
}

void MeterModel::SetInput(int index, bool on)
{
    if (index >= 0 && index < SimReg::kInputCount)
        m_inputs[static_cast<std::size_t>(index)] = on;
}

bool MeterModel::Input(int index) const
{
    return index >= 0 && index < SimReg::kInputCount && m_inputs[static_cast<std::size_t>(index)];
}

bool MeterModel::Coil(int index) const
{
    return index >= 0 && index < SimReg::kCoilCount &&
           ((m_bank.Get(SimReg::kRelayState) >> index) & 1);
}

void MeterModel::SetLive(bool on)
{
    m_live = on;
}

void MeterModel::SetSource(const PhaseSource& phase, double hz)
{
    // Every phase gets the same source; only SetPhaseSource sets them apart.
    m_source.fill(phase);
    m_hz = hz;
}

void MeterModel::SetPhaseSource(int phase, const PhaseSource& source)
{
    if (phase >= 0 && phase < 3)
        m_source[static_cast<std::size_t>(phase)] = source;
}

bool MeterModel::SetHarmonic(int channel, int order, double percent)
{
    return m_harmonics.Set(channel, order, percent);
}

void MeterModel::SetTimeScale(double factor)
{
    // Non-finite or non-positive factors are ignored, and the previous scale stays.
    if (std::isfinite(factor) && factor > 0)
        m_timeScale = factor;
}

void MeterModel::SetMeterError(int phase, const AnalogError& error)
{
    if (phase >= 0 && phase < 3)
        m_errors[static_cast<std::size_t>(phase)] = error;
}

AnalogError MeterModel::MeterError(int phase) const
{
    // A phase out of range returns a default-constructed AnalogError.
    return phase >= 0 && phase < 3 ? m_errors[static_cast<std::size_t>(phase)] : AnalogError{};
}
