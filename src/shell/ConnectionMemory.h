#pragma once

#include "ConnectionChoice.h"

#include <QByteArray>

// What the program keeps across runs in the user's settings (QSettings): the last
// connection that passed its link test, and the main window's geometry. A value longer than
// 255 characters is none the program wrote: it is ignored, so a damaged settings file cannot
// hold up the start.
namespace ConnectionMemory {

ConnectionChoice LoadConnection();
void SaveConnection(const ConnectionChoice& choice);

QByteArray LoadGeometry();
void SaveGeometry(const QByteArray& geometry);

} // namespace ConnectionMemory
