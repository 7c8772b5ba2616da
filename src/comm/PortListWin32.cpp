#include "PortList.h"

#include "ComPortOrder.h"

#include <windows.h>

// The system's list of serial ports: the values of HARDWARE\DEVICEMAP\SERIALCOMM, whose data
// are the port names (COM3), in COM-number order.
std::vector<std::string> ListSerialPorts()
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return names;
    DWORD count = 0;
    DWORD maxNameLength = 0;
    DWORD maxDataLength = 0;
    if (::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                           &maxNameLength, &maxDataLength, nullptr, nullptr) == ERROR_SUCCESS) {
        std::string valueName(maxNameLength + 1, '\0');
        std::string data(maxDataLength + 1, '\0');
        for (DWORD i = 0; i < count; ++i) {
            DWORD nameLength = static_cast<DWORD>(valueName.size());
            DWORD dataLength = static_cast<DWORD>(data.size() - 1);
            DWORD type = 0;
            if (::RegEnumValueA(key, i, valueName.data(), &nameLength, nullptr, &type,
                                reinterpret_cast<BYTE*>(data.data()),
                                &dataLength) != ERROR_SUCCESS ||
                type != REG_SZ)
                continue;
            // The stored text may or may not end in its NUL.
            std::string name(data.data(), dataLength);
            name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
            if (!name.empty())
                names.push_back(name);
        }
    }
    ::RegCloseKey(key);
    return SortComPortNames(std::move(names));
}
