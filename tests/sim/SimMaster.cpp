/*
 * A libmodbus RTU master fixture for the simulator: SetUp starts the simulator and then connects,
 * and TearDown disconnects before stopping it. Connect always frees any earlier context and opens
 * the simulator's current PortPath, so it must be called again after each Start. Read and Write
 * turn libmodbus failures into errno values that tests compare against.
 */
#include "SimMaster.h"

#include <cerrno>
#include <chrono>
#include <thread>

void SimMaster::SetUp()
{
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(Connect());
}

void SimMaster::TearDown()
{
    Disconnect();
    sim.Stop();
}

bool SimMaster::Connect(int baud)
{
    Disconnect();
    // 8 data bits, no parity and one stop bit at the given baud; slave 1 is the simulator's first
    // meter.
    ctx = modbus_new_rtu(sim.PortPath().c_str(), baud, 'N', 8, 1);
    if (ctx == nullptr)
        return false;
    modbus_set_slave(ctx, 1);
    // The fault tests depend on this 1 s time-out: a 1500 ms late reply counts as lost.
    modbus_set_response_timeout(ctx, 1, 0);
    return modbus_connect(ctx) == 0;
}

void SimMaster::Disconnect()
{
    if (ctx != nullptr) {
        modbus_close(ctx);
        modbus_free(ctx);
        ctx = nullptr;
    }
}

std::vector<int> SimMaster::Read(int start, int count, int* error)
{
    std::vector<std::uint16_t> regs(static_cast<std::size_t>(count));
    errno = 0;
    // On success n is the number of registers read, so only that many are returned.
    const int n = modbus_read_registers(ctx, start, count, regs.data());
    if (error != nullptr)
        *error = n < 0 ? errno : 0;
    if (n < 0)
        return {};
    return {regs.begin(), regs.begin() + n};
}

int SimMaster::Write(int start, const std::vector<int>& values)
{
    std::vector<std::uint16_t> regs(values.begin(), values.end());
    errno = 0;
    const int n = modbus_write_registers(ctx, start, static_cast<int>(regs.size()), regs.data());
    return n < 0 ? errno : 0;
}

void SimMaster::Drain(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    modbus_flush(ctx);
}
