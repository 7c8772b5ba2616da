#pragma once

#include "FaultInjector.h"
#include "MeterModel.h"
#include "RequestHandler.h"
#include "RtuFramer.h"
#include "SimTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A simulated KRV68 meter: a Modbus RTU slave on a pseudo-terminal, served from its own
// thread. The tool opens PortPath() as it would open a serial port. Every public function
// is thread-safe. The register model persists across Stop/Start: Stop is pulling the cable
// out, Start plugs it back in on a fresh pty (SetLinkPath keeps a stable name for it).
class MeterSimulator
{
public:
    explicit MeterSimulator(int address = 1);
    ~MeterSimulator(); // stops the thread, closes the pty
    MeterSimulator(const MeterSimulator&) = delete;
    MeterSimulator& operator=(const MeterSimulator&) = delete;

    bool Start(); // openpty + serving thread; false on failure; true when already serving
    void Stop();
    bool IsRunning() const; // false after Stop and after an Unplug fault struck
    // The path the tool opens: the link path when one is set, else the pty's slave path;
    // empty while not running.
    std::string PortPath() const;
    // Before Start: keep a symbolic link at `path` to the current pty (replaced on every
    // Start, removed by Stop). Empty: no link.
    void SetLinkPath(const std::string& path);

    // The address the meter answers. Also stored in register 200; a Modbus write to
    // register 200 is kept there but does not move the meter to another address.
    void SetAddress(int address);
    int Address() const;
    // Another meter on the same line, as on a multi-drop bus: its own model with factory
    // defaults (serial number 68012345 + address) at `address`. False when the address is
    // outside 1-247 or already served. The calls below without an address act on the
    // first meter (the one given to the constructor) unless they say otherwise.
    bool AddMeter(int address);
    std::vector<int> Addresses() const; // the first meter's address, then the added ones
    // The register model and source of any meter on the line; false for an address that
    // no meter answers.
    bool SetRegisterAt(int address, int reg, int value);
    std::vector<int> RegistersAt(int address, int start, int count) const; // empty if none
    bool SetSourceAt(int address, double volts, double amps, double angleDeg, double hz);
    bool SetLiveAt(int address, bool on);

    void SetPacing(bool on);      // send reply bytes at the line's baud (10 bits per byte)
    void SetReplyDelayMs(int ms); // extra delay before every reply

    // Register model: holding registers 0..65535, coils 0-1 (relays), discrete inputs 0-1.
    // Register reads return the live value at the moment of the call.
    void SetRegister(int reg, int value);
    int Register(int reg) const;
    void SetRegisters(int start, const std::vector<int>& values);
    std::vector<int> Registers(int start, int count) const;
    void SetInput(int index, bool on);
    bool Input(int index) const;
    bool Coil(int index) const;
    // Off: the live model stops recomputing the measured registers (readings, energy,
    // demand, harmonics, alarm bits, relay timing), so tests can set them exactly.
    void SetLive(bool on);
    // The simulated standard source, all three phases: angleDeg is how far each current
    // lags its voltage (60 = power factor 0.5 inductive).
    void SetSource(double volts, double amps, double angleDeg, double hz);
    void SetPhaseSource(int phase, double volts, double amps, double angleDeg);
    // Harmonic ratio in per cent; channel 0-2 voltages A-C, 3-5 currents A-C; order 2-31.
    bool SetHarmonic(int channel, int order, double percent);
    // Model seconds per real second for energy, demand, alarm delays and relay times; every
    // meter on the line.
    void SetTimeScale(double factor);
    // Hidden analogue errors of the front end (a meter that needs calibrating): gain errors
    // of the voltage and current channels in per cent and an extra lag of the current channel
    // in degrees, on all three phases (of every meter on the line); or every error of one
    // phase (0-2) of the first meter. None by default.
    void SetMeterError(double voltsPct, double ampsPct, double phaseDeg);
    void SetPhaseMeterError(int phase, const AnalogError& error);
    AnalogError MeterError(int phase) const;

    // Faults: the next `times` replies (-1: until cleared) get the fault. The meter still
    // carries the request out; only its reply is affected.
    void InjectFault(SimFault fault, int times = 1);
    void ClearFaults();
    void SetFaultExceptionCode(int code); // for SimFault::Exception; 4 by default
    void SetLateDelayMs(int ms);          // for SimFault::Late; 1500 by default

    // Every frame with a good CRC, whoever it was addressed to, in arrival order. The log
    // keeps the latest kLogLimit frames.
    std::vector<SimRequest> Log() const;
    void ClearLog();
    std::vector<SimRequest> TakeLog();                        // the log, emptied in the same step
    bool WaitForRequests(std::size_t n, int timeoutMs) const; // until the log holds n
    std::size_t DiscardedBytes() const; // bytes dropped while looking for frames

    static constexpr std::size_t kLogLimit = 100000;

private:
    void Serve();
    bool ProcessFrames();
    bool HandleFrame(const std::vector<std::uint8_t>& frame);
    bool SendReply(const std::vector<std::uint8_t>& bytes, int delayMs, bool pace);
    bool WriteAll(const std::uint8_t* data, std::size_t size);
    bool WaitForStop(int ms) const;
    int LineBaud() const;
    // The model of the meter at `address`, or nullptr; the caller holds m_mutex.
    MeterModel* ModelAt(int address) const;
    RequestHandler::Result Dispatch(const std::vector<std::uint8_t>& frame,
                                    std::chrono::steady_clock::time_point now);

    struct BusMeter
    {
        int address;
        std::unique_ptr<MeterModel> model;
    };
    void ClosePty();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_logChanged;
    mutable MeterModel m_model;     // reads bring the live model up to the moment
    std::vector<BusMeter> m_others; // the further meters on the line
    FaultInjector m_faults;
    std::vector<SimRequest> m_log;
    int m_address;
    bool m_pacing = false;
    int m_replyDelayMs = 0;
    std::size_t m_discarded = 0;
    std::string m_path;
    std::string m_linkPath;

    // Owned by the serving thread while it runs; by Start/Stop otherwise.
    std::thread m_thread;
    int m_master = -1;
    int m_slave = -1; // held open so the pty lives while the tool closes and reopens it
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    RtuFramer m_framer;
};
