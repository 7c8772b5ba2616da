#include "BusPoller.h"

BusPoller::BusPoller(MeterLink& link, MonitorBlock block, const std::vector<int>& addresses)
    : m_link(link)
{
    for (int address : addresses)
        m_meters.push_back({address, std::make_unique<MonitorReader>(link, block)});
}

bool BusPoller::Round(std::vector<Reading>* readings)
{
    readings->clear();
    for (Meter& meter : m_meters) {
        if (!m_link.Reconfigure(meter.address, m_link.Settings().baud))
            return false;
        Reading reading;
        reading.address = meter.address;
        reading.ok = meter.reader->Read(reading.values);
        if (!reading.ok) {
            reading.values.clear();
            reading.failure = m_link.Failure().message;
        }
        readings->push_back(std::move(reading));
    }
    return true;
}
