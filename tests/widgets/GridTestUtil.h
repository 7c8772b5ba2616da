#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include <functional>
#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QColor& colour, std::ostream* os)
{
    *os << (colour.isValid() ? colour.name().toStdString() : std::string("(unset)"));
}

// Waits (processing events) until the condition holds; generous for a loaded machine.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}
