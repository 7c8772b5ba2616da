#include "ConnectionMemory.h"

#include <QSettings>
#include <QString>

namespace {

const char* const kPortKey = "connection/port";
const char* const kAddressKey = "connection/address";
const char* const kBaudKey = "connection/baudIndex";
const char* const kGeometryKey = "window/geometry";

} // namespace

namespace ConnectionMemory {

ConnectionChoice LoadConnection()
{
    const QSettings settings;
    const ConnectionChoice defaults;
    return CheckedConnectionChoice(settings.value(kPortKey).toString().toStdString(),
                                   settings.value(kAddressKey, defaults.address).toInt(),
                                   settings.value(kBaudKey, defaults.baudIndex).toInt());
}

void SaveConnection(const ConnectionChoice& choice)
{
    QSettings settings;
    settings.setValue(kPortKey, QString::fromStdString(choice.port));
    settings.setValue(kAddressKey, choice.address);
    settings.setValue(kBaudKey, choice.baudIndex);
}

QByteArray LoadGeometry()
{
    return QSettings().value(kGeometryKey).toByteArray();
}

void SaveGeometry(const QByteArray& geometry)
{
    QSettings().setValue(kGeometryKey, geometry);
}

} // namespace ConnectionMemory
