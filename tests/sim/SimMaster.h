#pragma once

#include "MeterSimulator.h"

#include <modbus.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// libmodbus as an independent Modbus RTU master, connected to a fresh simulated meter.
class SimMaster : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the master on the simulator's current port (after a Start) at `baud`.
    bool Connect(int baud = 9600);
    void Disconnect();
    // Reads `count` registers; on failure returns empty and leaves errno in *error.
    std::vector<int> Read(int start, int count, int* error = nullptr);
    // Writes registers with function 16; returns 0 or errno.
    int Write(int start, const std::vector<int>& values);
    // Waits out anything still due on the line and drops it.
    void Drain(int ms);

    MeterSimulator sim;
    modbus_t* ctx = nullptr;
};
