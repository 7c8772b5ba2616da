/*
 * Runs the simulated meter at device address 1 and, once it starts, reports it as a serial
 * connection on the simulator's port path.
 */
#include "BuiltInMeter.h"

#include "sim/MeterSimulator.h"

struct CBuiltInMeter::Served
{
    MeterSimulator simulator{1};
};

CBuiltInMeter::CBuiltInMeter() = default;
CBuiltInMeter::~CBuiltInMeter() = default;

bool CBuiltInMeter::Available()
{
    return true;
}

bool CBuiltInMeter::Start(ConnectionChoice* served)
{
    m_served = std::make_unique<Served>();
    if (!m_served->simulator.Start())
        return false;
    served->kind = 0;
    served->port = m_served->simulator.PortPath();
    return true;
}
