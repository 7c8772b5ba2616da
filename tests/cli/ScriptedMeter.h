#pragma once

#include "CommProtocol.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<Byte>;

// The meter's end of a pseudo-terminal, answering each request frame as a test scripts it:
// for replies the simulator never sends (pauses inside a frame, noise after a frame, a meter
// that moves to another address).
class ScriptedMeter
{
public:
    // Called on the meter's thread with the master side and each complete request frame.
    using Answer = std::function<void(int fd, const Bytes& request, int index)>;

    explicit ScriptedMeter(Answer answer);
    ~ScriptedMeter();
    ScriptedMeter(const ScriptedMeter&) = delete;
    ScriptedMeter& operator=(const ScriptedMeter&) = delete;

    const std::string& Path() const { return m_path; }

    // Writes bytes one at a time, pausing pauseMs after byte pauseAfter.
    static void Send(int fd, const Bytes& bytes, int pauseAfter = -1, int pauseMs = 0);
    static Bytes WithCrc(Bytes frame);
    // A function-3 reply from `address` carrying `registers`.
    static Bytes ReadReply(int address, const std::vector<int>& registers);

private:
    void Serve();

    Answer m_answer;
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
