#pragma once

#include "LoopbackListener.h"
#include "MeterModel.h"
#include "RtuFramer.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A simulated KRV68 served as Modbus RTU over TCP on a free port of 127.0.0.1, for systems
// without pseudo-terminals: the tool connects to it as to an RTU-over-TCP gateway. The same
// register model and request handling as MeterSimulator, without its faults and log; one
// client at a time. Served from its own thread; every public function is thread-safe.
class RtuTcpMeter
{
public:
    explicit RtuTcpMeter(int address = 1);
    ~RtuTcpMeter(); // stops the thread, closes the port
    RtuTcpMeter(const RtuTcpMeter&) = delete;
    RtuTcpMeter& operator=(const RtuTcpMeter&) = delete;

    // False with the reason in error; true when already serving.
    bool Start(std::string& error);
    void Stop();
    unsigned Port() const; // 0 while not serving
    // The register model (for tests and set-up).
    void SetRegister(int reg, int value);
    std::vector<int> Registers(int start, int count) const;

private:
    void Serve();
    void HandleFrames();

    mutable std::mutex m_mutex;
    mutable MeterModel m_model; // reads bring the live model up to the moment
    int m_address;
    LoopbackListener m_listener; // the serving thread's while it runs
    RtuFramer m_framer;
    std::atomic<unsigned> m_port{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
