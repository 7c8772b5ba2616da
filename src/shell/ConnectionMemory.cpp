/*
 * Stores the last connection and the window geometry in the application's QSettings.
 * LoadConnection reads each key through Remembered and turns numbers with a fallback to the struct
 * defaults. It then passes the result to CheckedConnectionChoice, so the range checks live there
 * rather than here. SaveConnection writes all seven connection keys back.
 */
#include "ConnectionMemory.h"

#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

const char* const kPortKey = "connection/port";
const char* const kAddressKey = "connection/address";
const char* const kBaudKey = "connection/baudIndex";
const char* const kKindKey = "connection/kind";
const char* const kHostKey = "connection/host";
const char* const kModbusTcpPortKey = "connection/modbusTcpPort";
const char* const kRtuTcpPortKey = "connection/rtuTcpPort";
const char* const kGeometryKey = "window/geometry";

// A remembered value, or an empty one when it is longer than any value the program writes
// (a damaged or hand-edited settings file): such a value is ignored, not offered.
constexpr qsizetype kMaxRememberedLength = 255;

QVariant Remembered(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(QString::fromLatin1(key));
    // Byte arrays are measured in bytes and everything else in text characters, so an overlong
    // string and an overlong geometry blob are both dropped.
    const qsizetype length = value.typeId() == QMetaType::QByteArray ? value.toByteArray().size()
                                                                     : value.toString().size();
    return length > kMaxRememberedLength ? QVariant() : value;
}

} // namespace

namespace ConnectionMemory {

ConnectionChoice LoadConnection()
{
    const QSettings settings;
    const ConnectionChoice defaults;
    ConnectionChoice read;
    const auto number = [&](const char* key, int fallback) {
        bool ok = false;
        const int value = Remembered(settings, key).toInt(&ok);
        // A missing key gives an invalid QVariant, and text such as "abc" fails too; toInt then
        // fails, so the default is used.
        return ok ? value : fallback;
    };
    read.kind = number(kKindKey, defaults.kind);
    read.port = Remembered(settings, kPortKey).toString().toStdString();
    read.address = number(kAddressKey, defaults.address);
    read.baudIndex = number(kBaudKey, defaults.baudIndex);
    read.host = Remembered(settings, kHostKey).toString().toStdString();
    // A stored -1 casts to 4294967295 here, and CheckedConnectionChoice then puts the default 502
    // back.
    read.modbusTcpPort =
        static_cast<unsigned>(number(kModbusTcpPortKey, static_cast<int>(defaults.modbusTcpPort)));
    read.rtuTcpPort =
        static_cast<unsigned>(number(kRtuTcpPortKey, static_cast<int>(defaults.rtuTcpPort)));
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
    // Ports are saved as unsigned values, and LoadConnection reads them back through toInt.
    settings.setValue(kModbusTcpPortKey, choice.modbusTcpPort);
    settings.setValue(kRtuTcpPortKey, choice.rtuTcpPort);
}

QByteArray LoadGeometry()
{
    // An overlong geometry comes back as an empty QByteArray.
    return Remembered(QSettings(), kGeometryKey).toByteArray();
}

void SaveGeometry(const QByteArray& geometry)
{
    QSettings().setValue(kGeometryKey, geometry);
}

} // namespace ConnectionMemory
