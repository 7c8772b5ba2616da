/*
 * Builds no meter: Available() reports false and nothing is started.
 */
#include "BuiltInMeter.h"

// Nothing is ever served here.
struct CBuiltInMeter::Served
{
};

CBuiltInMeter::CBuiltInMeter() = default;
CBuiltInMeter::~CBuiltInMeter() = default;

bool CBuiltInMeter::Available()
{
    return false;
}

std::string CBuiltInMeter::Start()
{
    return {};
}
