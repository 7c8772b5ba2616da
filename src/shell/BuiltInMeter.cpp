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

std::string CBuiltInMeter::Start()
{
    m_served = std::make_unique<Served>();
    if (!m_served->simulator.Start())
        return {};
    return m_served->simulator.PortPath();
}
