/*
 * Sets 9-point DejaVu Sans as the application-wide default font.
 */
#include "ProgramFont.h"

#include <QApplication>
#include <QFont>

void ApplyProgramFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
}
