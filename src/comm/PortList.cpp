/*
 * Lists the serial devices a user can choose from. The stable names under serial/by-id come first,
 * sorted. Then come the kernel tty names from the sysfs tty class, sorted, skipping any whose
 * resolved device was already listed through by-id. Both roots are parameters, so the scan can run
 * against any directory tree.
 */
#include "PortList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string Canonical(const fs::path& p)
{
    // Falls back to the path as given when it cannot be resolved, so an unresolved link is still
    // compared by its own name.
    std::error_code ec;
    const fs::path c = fs::canonical(p, ec);
    return ec ? p.string() : c.string();
}

// A legacy 8250 port exists only when the driver found a UART there (type is not 0).
bool IsRealTty(const fs::path& ttyDir)
{
    std::error_code ec;
    // Entries without a device link are left out.
    if (!fs::exists(ttyDir / "device", ec))
        return false;
    const std::string driver = fs::read_symlink(ttyDir / "device" / "driver", ec).filename();
    // A driver other than serial8250, or a driver link that cannot be read, counts as a real port
    // without further checks.
    if (ec || driver != "serial8250")
        return true;
    std::ifstream type(ttyDir / "type");
    int value = 0;
    return (type >> value) && value != 0;
}

} // namespace

std::vector<std::string> ListSerialPorts(const std::string& devRoot, const std::string& sysRoot)
{
    std::vector<std::string> ports;
    std::set<std::string> seen;
    std::error_code ec;

    std::vector<fs::path> byId;
    // Because ec is passed, a missing directory yields no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(fs::path(devRoot) / "serial" / "by-id", ec))
        byId.push_back(entry.path());
    std::sort(byId.begin(), byId.end());
    for (const auto& path : byId) {
        ports.push_back(path.string());
        seen.insert(Canonical(path));
    }

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(sysRoot) / "class" / "tty", ec))
        if (IsRealTty(entry.path()))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const fs::path dev = fs::path(devRoot) / name;
        // insert(...).second is false when a by-id link already resolved to this device, so no
        // device is listed twice.
        if (fs::exists(dev, ec) && seen.insert(Canonical(dev)).second)
            ports.push_back(dev.string());
    }
    return ports;
}

std::vector<std::string> ListSerialPorts()
{
    return ListSerialPorts("/dev", "/sys");
}
