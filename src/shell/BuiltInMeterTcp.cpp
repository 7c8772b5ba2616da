/*
 * Runs the simulated meter at address 1 as RTU over TCP and, once it starts, points *served at its
 * loopback port. The start error text is dropped.
 */
#include "BuiltInMeter.h"

#include "sim/RtuTcpMeter.h"

#include <string>

struct CBuiltInMeter::Served
{
    RtuTcpMeter meter{1};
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
    std::string error;
    if (!m_served->meter.Start(error))
        return false;
    served->kind = 2; // RTU over TCP
    served->host = "127.0.0.1";
    served->rtuTcpPort = m_served->meter.Port();
    return true;
}
