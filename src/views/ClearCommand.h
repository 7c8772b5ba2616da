#pragma once

// The clear commands of the energy and demand views. The operator is asked first: No sends
// nothing and the form goes on polling. On Yes the form stops its timer; the line is left to
// settle (the reply to the last poll arrives and is purged by the write), the one-register
// command is written, and the meter's answer is read after a second wait. The operator is told
// "Clear Succeed!" only when that answer is the echo of this command: same device, register and
// count.

class QWidget;

// "Clear the ... ? This cannot be undone." (caption "KRV68", question icon, Yes and No, No the
// default): true only when the operator answered Yes.
bool ConfirmClear(QWidget* parent, const char* question);

// Waits, writes `value` to register `reg`, waits and reads the echo: true only when the meter
// echoed this write. Blocks the calling thread for about 400 ms.
bool SendClearCommand(int reg, int value);

// "Clear Succeed!" (caption "KRV68", no icon) when the meter echoed the command, otherwise
// "Communication failed!" ("Warning", stop icon).
void ReportClearResult(QWidget* parent, bool echoed);
