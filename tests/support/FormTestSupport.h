#pragma once

// What every form test needs: the simulated meter on a pseudo-terminal with g_SerialPort
// connected to it, a recorder that answers message boxes, and waiting for a condition while
// the form's timers run.
#include "comm/CommGlobals.h"
#include "shell/MessageBox.h"
#include "sim/MeterSimulator.h"

#include <QTest>

#include <functional>
#include <vector>

// Records every message box and answers from a script (then with `fallback`).
class BoxRecorder
{
public:
    explicit BoxRecorder(MsgResult fallback = MsgResult::Ok);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<MessageRecord> boxes;
    std::vector<MsgResult> answers;

    // The texts of the boxes shown so far.
    QStringList Texts() const;

private:
    MsgResult m_fallback;
    MessageResponder m_previous;
};

// Starts a simulated meter (address 1) and opens g_SerialPort on it at 9600 baud 8N1, the way
// the connection dialog leaves it. Closes the port and stops the meter at the end.
class SimulatedMeter
{
public:
    explicit SimulatedMeter(bool connect = true);
    ~SimulatedMeter();

    MeterSimulator sim{1};
    bool ok = false;
};

// Pumps events (timers included) until the condition holds or the time-out passes.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
