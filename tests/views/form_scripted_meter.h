#pragma once

// A meter played by the test on a pseudo-terminal, for replies the simulator never sends:
// each read request (function 3) is answered with a valid frame carrying as many registers as
// the test's policy says, every register holding `value`. It serves from its own thread, so it
// answers during a form's blocking waits too. g_SerialPort is opened on it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class ScriptedMeter
{
public:
    // registers(start, count, index of the request from 0) -> registers to put in the reply.
    using Policy = std::function<int(int start, int count, int index)>;

    ScriptedMeter(Policy policy, int value);
    ~ScriptedMeter();
    ScriptedMeter(const ScriptedMeter&) = delete;
    ScriptedMeter& operator=(const ScriptedMeter&) = delete;

    bool ok = false;
    int Answered() const { return m_answered; }

private:
    void Serve();
    void Answer(const std::uint8_t* request);

    Policy m_policy;
    int m_value;
    int m_master = -1;
    int m_slave = -1;
    std::atomic<int> m_answered{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
