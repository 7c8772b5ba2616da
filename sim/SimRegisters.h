#pragma once

// Register addresses of the simulated KRV68 (holding registers, function 3/6/16).
namespace SimReg {

// Measurement block: values on the transformer secondary; the tool applies 40 and 41.
inline constexpr int kVoltage = 0;        // 0-2 Va, Vb, Vc, 0.01 V
inline constexpr int kLineVoltage = 3;    // 3-5 Vab, Vbc, Vca, 0.01 V
inline constexpr int kCurrent = 6;        // 6-8 Ia, Ib, Ic, 0.001 A
inline constexpr int kNeutral = 9;        // Io, 0.001 A
inline constexpr int kPowerTotal = 10;    // 10-11 Ptot, signed 32-bit, 0.1 W, low word first
inline constexpr int kReactiveTotal = 12; // 12-13 Qtot, signed 32-bit, 0.1 var
inline constexpr int kPfTotal = 14;       // PFtot, signed, 0.001
inline constexpr int kPower = 15;         // 15-17 Pa, Pb, Pc, signed, 0.1 W
inline constexpr int kReactive = 18;      // 18-20 Qa, Qb, Qc, signed, 0.1 var
inline constexpr int kPf = 21;            // 21-23 PFa, PFb, PFc, signed, 0.001
inline constexpr int kFrequency = 24;     // 0.01 Hz
inline constexpr int kEnergy = 25;        // 25-36: six unsigned 32-bit counters, 0.1 kWh/kvarh
inline constexpr int kEnergyTotalActive = 25;
inline constexpr int kEnergyTotalReactive = 27;
inline constexpr int kEnergyImpActive = 29;
inline constexpr int kEnergyExpActive = 31;
inline constexpr int kEnergyImpReactive = 33;
inline constexpr int kEnergyExpReactive = 35;
inline constexpr int kRelayState = 38; // bit 0 relay 1, bit 1 relay 2
inline constexpr int kAlarmBits = 39;
inline constexpr int kCtRatio = 40;
inline constexpr int kPtRatio = 41;
inline constexpr int kVoltageAvg = 42;
inline constexpr int kLineVoltageAvg = 43;
inline constexpr int kCurrentAvg = 44;
inline constexpr int kCurrentUnbalance = 45; // 0.1 %
inline constexpr int kApparent = 46;         // 46-48 Sa, Sb, Sc, 0.1 va
inline constexpr int kApparentTotal = 49;    // 49-50, unsigned 32-bit
inline constexpr int kMeasureEnd = 50;

// User parameters.
inline constexpr int kAddress = 200;
inline constexpr int kCtSetting = 201; // the CT ratio again: the same setting as register 40
inline constexpr int kWiring = 202;
inline constexpr int kBaud = 205;
inline constexpr int kPairing = 209; // 209-211
inline constexpr int kRelayMode1 = 212;
inline constexpr int kRelayTime1 = 213;
inline constexpr int kRelayMode2 = 214;
inline constexpr int kRelayTime2 = 215;
inline constexpr int kAlarmParams = 220; // 220-238
inline constexpr int kAlarmParamsEnd = 238;
inline constexpr int kDemandClear = 251;
inline constexpr int kEnergyClear = 252;
inline constexpr int kPresets = 253; // 253-260
inline constexpr int kConfigEnd = 260;

inline constexpr int kCalibEnable = 503;
inline constexpr int kDemand = 700; // 700-715
inline constexpr int kDemandEnd = 715;
inline constexpr int kThd = 800;       // 800-805
inline constexpr int kHarmonics = 806; // 806-985, 30 orders per channel
inline constexpr int kHarmonicsEnd = 985;

inline constexpr int kCoefficients = 1000; // 1000-1020 read; gains 1000-1012
inline constexpr int kPhaseFactors = 1017; // 1017-1022 Xa, Ya, Xb, Yb, Xc, Yc
inline constexpr int kDeadZones = 1023;    // 1023-1032
inline constexpr int kCurrentClass = 1033;
inline constexpr int kRelayOption = 1034;
inline constexpr int kFactoryEnd = 1035;

inline constexpr int kSerial = 9000; // 9000-9001, low word first
inline constexpr int kRestoreUser = 9002;
inline constexpr int kRestoreFactory = 9003;
inline constexpr int kSoftwareVersion = 9004;
inline constexpr int kHardwareVersion = 9005;

inline constexpr int kWriteKey = 52;
inline constexpr int kCommand = 888;
inline constexpr int kEnergyClearCommand = 78;

inline constexpr int kCoilCount = 2;
inline constexpr int kInputCount = 2;

} // namespace SimReg
