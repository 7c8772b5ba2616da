/*
 * Installs a scripted message-box responder for a BoxRecorder's lifetime and brings up the
 * simulated meter, optionally with g_SerialPort connected.
 */
#include "FormTestSupport.h"

#include <QCoreApplication>

BoxRecorder::BoxRecorder(MsgResult fallback) : m_fallback(fallback)
{
    m_previous = SetMessageResponder([this](const MessageRecord& m) {
        boxes.push_back(m);
        if (answers.empty())
            return m_fallback;
        // Answers are used front first, so the first scripted answer goes to the first box, and
        // the fallback answers every box after that.
        const MsgResult a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
}

BoxRecorder::~BoxRecorder()
{
    SetMessageResponder(std::move(m_previous));
}

QStringList BoxRecorder::Texts() const
{
    QStringList texts;
    for (const MessageRecord& m : boxes)
        texts << m.text;
    return texts;
}

SimulatedMeter::SimulatedMeter(bool connect)
{
    // Closes whatever port an earlier test left open before the simulator starts.
    g_pPort->Close();
    g_nDeviceAddr = 1;
    ok = sim.Start();
    if (ok && connect)
        ok = g_SerialPort.Open(sim.PortPath(), 9600, 8, 0, 0);
}

SimulatedMeter::~SimulatedMeter()
{
    g_pPort->Close();
    sim.Stop();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
