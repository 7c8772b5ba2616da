#include "ConnectionMemory.h"

#include <QSettings>
#include <QString>

namespace {

const char* const kPortKey = "connection/port";
const char* const kAddressKey = "connection/address";
const char* const kBaudKey = "connection/baudIndex";
const char* const kKindKey = "connection/kind";
const char* const kHostKey = "connection/host";
const char* const kModbusTcpPortKey = "connection/modbusTcpPort";
const char* const kRtuTcpPortKey = "connection/rtuTcpPort";
const char* const kGeometryKey = "window/geometry";

} // namespace

namespace ConnectionMemory {

ConnectionChoice LoadConnection()
{
    const QSettings settings;
    const ConnectionChoice defaults;
    ConnectionChoice read;
    read.kind = settings.value(kKindKey, defaults.kind).toInt();
    read.port = settings.value(kPortKey).toString().toStdString();
    read.address = settings.value(kAddressKey, defaults.address).toInt();
    read.baudIndex = settings.value(kBaudKey, defaults.baudIndex).toInt();
    read.host = settings.value(kHostKey).toString().toStdString();
    read.modbusTcpPort = settings.value(kModbusTcpPortKey, defaults.modbusTcpPort).toUInt();
    read.rtuTcpPort = settings.value(kRtuTcpPortKey, defaults.rtuTcpPort).toUInt();
    return CheckedConnectionChoice(read);
}

void SaveConnection(const ConnectionChoice& choice)
{
    QSettings settings;
    settings.setValue(kPortKey, QString::fromStdString(choice.port));
    settings.setValue(kAddressKey, choice.address);
    settings.setValue(kBaudKey, choice.baudIndex);
    settings.setValue(kKindKey, choice.kind);
    settings.setValue(kHostKey, QString::fromStdString(choice.host));
    settings.setValue(kModbusTcpPortKey, choice.modbusTcpPort);
    settings.setValue(kRtuTcpPortKey, choice.rtuTcpPort);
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
