// The shell's rules that need no window: passwords, connection texts, the port list.
#include "comm/ConnectionTexts.h"
#include "comm/PortList.h"
#include "comm/TrafficHeader.h"
#include "comm/TrafficLog.h"
#include "shell/OperatingMode.h"
#include "shell/StatusPaneText.h"
#include "shell/WindowFit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

TEST(Password, OnlyTheTwoTextsExactly)
{
    struct Case
    {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"torvenlamp", true},   {"~~^^", true},
        {"Torvenlamp", false},  {"TORVENLAMP", false},
        {"torvenlamp ", false}, {" torvenlamp", false},
        {"~~^^ ", false},       {"", false},
        {"torvenlam", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptedPassword(c.typed), c.accepted) << '"' << c.typed << '"';
}

TEST(ConnectionTexts, StatusAndFailureTexts)
{
    const std::string description = FormatPortDescription("COM3", "9600");
    EXPECT_EQ(description, "COM3 9600bps ");
    EXPECT_EQ(FormatConnectedStatus(5, description), "\t[ Device ID : 5 ] COM3 9600bps ");
    EXPECT_EQ(FormatOpenFailure("COM7"), "Can't openCOM7!");
    EXPECT_EQ(std::string(kNoConnectionStatus), "\tNo Connection");
}

TEST(ConnectionTexts, AddressRangeAndReasons)
{
    for (int addr : {1, 2, 247})
        EXPECT_FALSE(CheckDeviceAddress(addr)) << addr;
    for (int addr : {0, -1, 248, 256, 1000})
        EXPECT_EQ(CheckDeviceAddress(addr).value_or(""), "Device address setting range: 1~247!")
            << addr;
    EXPECT_NE(DescribeOpenError(EACCES).find("dialout"), std::string::npos);
    EXPECT_NE(DescribeOpenError(EBUSY).find("another program"), std::string::npos);
    EXPECT_EQ(DescribeOpenError(0), "");
}

// A fake /dev and /sys: two by-id links, a USB tty already named by one of them, a USB tty
// without a link, a phantom 8250 port and a real one, and a virtual console without a device.
TEST(PortList, ByIdFirstThenRealDevicesOnce)
{
    const fs::path root = fs::temp_directory_path() / ("krv68-ports-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path dev = root / "dev";
    const fs::path sys = root / "sys";
    fs::create_directories(dev / "serial" / "by-id");
    for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS1", "tty0"})
        std::ofstream(dev / name) << "";
    fs::create_symlink(dev / "ttyUSB1", dev / "serial" / "by-id" / "usb-FTDI_B-if00-port0");
    fs::create_symlink(dev / "ttyACM0", dev / "serial" / "by-id" / "usb-Acme_A-if00");
    fs::create_directories(sys / "bus" / "drivers" / "serial8250");
    fs::create_directories(sys / "bus" / "drivers" / "ftdi_sio");
    auto addTty = [&](const char* name, const char* driver, int type) {
        const fs::path dir = sys / "class" / "tty" / name;
        fs::create_directories(dir / "device");
        fs::create_directory_symlink(sys / "bus" / "drivers" / driver, dir / "device" / "driver");
        std::ofstream(dir / "type") << type;
    };
    addTty("ttyUSB0", "ftdi_sio", 0);
    addTty("ttyUSB1", "ftdi_sio", 0);
    addTty("ttyACM0", "ftdi_sio", 0);
    addTty("ttyS0", "serial8250", 4);
    addTty("ttyS1", "serial8250", 0);
    fs::create_directories(sys / "class" / "tty" / "tty0");

    const std::vector<std::string> expected = {
        (dev / "serial" / "by-id" / "usb-Acme_A-if00").string(),
        (dev / "serial" / "by-id" / "usb-FTDI_B-if00-port0").string(),
        (dev / "ttyS0").string(),
        (dev / "ttyUSB0").string(),
    };
    EXPECT_EQ(ListSerialPorts(dev.string(), sys.string()), expected);
    fs::remove_all(root);
}

// The counter pane keeps three significant digits past 9999, cut and never rounded up.
TEST(CounterPane, CompactCounts)
{
    const struct
    {
        std::uint64_t n;
        const char* text;
    } rows[] = {
        {0, "0"},
        {9999, "9999"},
        {10000, "10.0k"},
        {12345, "12.3k"},
        {99999, "99.9k"},
        {100000, "100k"},
        {999999, "999k"},
        {1000000, "1.0M"},
        {1234567, "1.2M"},
        {9999999, "9.9M"},
        {99999999, "99.9M"},
        {999999999, "999M"},
        {1000000000, "1.0G"},
        {123456789012ULL, "123G"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CompactCount(r.n), r.text) << r.n;
    LinkCounters c;
    c.sent = 9999999;
    c.good = 9999990;
    c.noReply = 9;
    EXPECT_EQ(FormatCompactCounterPane(c), "TX 9.9M  OK 9.9M  ERR 9");
}

// The first window on a 1920 x 1080 screen (a 40-pixel panel at the bottom) at the scale
// factors a desktop offers: the screen's logical size shrinks, the window follows, never below
// its minimum; it opens centred.
TEST(FirstWindow, FitsTheAvailableAreaAtEveryScale)
{
    const struct
    {
        double scale;
        WindowBox expected;
    } rows[] = {
        {1.0, {502, 125, 900, 750}},
        {1.25, {310, 21, 900, 750}},
        {1.5, {182, 0, 900, 653}},
        {2.0, {22, 0, 900, 540}}, // the room, 480 high, is below the minimum
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.scale);
        const WindowBox area{0, 0, static_cast<int>(1920 / r.scale),
                             static_cast<int>((1080 - 40) / r.scale)};
        const WindowBox box = FitFirstWindow(area, {900, 750, 516, 540, 16, 40});
        EXPECT_EQ(box, r.expected)
            << box.x << "," << box.y << " " << box.width << "x" << box.height;
    }
}

// A saved traffic text says where its lines came from before the first of them.
TEST(TrafficText, StartsWithPortDeviceLinkAndDate)
{
    const std::string header = FormatTrafficHeader(
        {"/dev/ttyUSB0", 7, "Serial port 9600bps", "2024-05-01T12:00:00+02:00"});
    EXPECT_EQ(header, "KRV68 traffic\nPort: /dev/ttyUSB0\nDevice: 7\nLink: Serial port 9600bps\n"
                      "Date: 2024-05-01T12:00:00+02:00\n\n");
    TrafficLog log;
    log.AddNote(1000, "Connected", false);
    const fs::path path = fs::temp_directory_path() / "krv68-traffic-header.txt";
    ASSERT_FALSE(SaveTrafficText(log, path.string(), header).has_value());
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_NE(text.find("Connected", header.size()), std::string::npos);
}
