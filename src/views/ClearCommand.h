#pragma once

// The clear commands of the energy and demand views. The form stops its timer first; then the
// line is left to settle (the reply to the last poll arrives and is purged by the write), the
// one-register command is written, and the meter's echo is read after a second wait. The
// operator is told "Clear Succeed!" only when the meter echoed the command.

class QWidget;

// Waits, writes `value` to register `reg`, waits and reads the echo: true only when the meter
// confirmed the write. Blocks the calling thread for about 400 ms.
bool SendClearCommand(int reg, int value);

// "Clear Succeed!" (caption "KRV68", no icon) when the meter echoed the command, otherwise
// "Communication failed!" ("Warning", stop icon).
void ReportClearResult(QWidget* parent, bool echoed);
