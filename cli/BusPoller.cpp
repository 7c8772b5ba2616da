/*
 * Reads one monitoring block from each meter on a shared link in address order. A resume index
 * lets a round that was cut short by a lost link carry on at that same meter on the next call,
 * after the rows already returned.
 */
#include "BusPoller.h"

BusPoller::BusPoller(MeterLink& link, MonitorBlock block, const std::vector<int>& addresses)
    : m_link(link)
{
    for (int address : addresses)
        m_meters.push_back({address, std::make_unique<MonitorReader>(link, block)});
}

BusPoller::RoundEnd BusPoller::Round(std::vector<Reading>* readings)
{
    readings->clear();
    for (; m_next < m_meters.size(); ++m_next) {
        Meter& meter = m_meters[m_next];
        // The link is set up again only when its port has closed: a failure is a lost link.
        if (!m_link.Reconfigure(meter.address, m_link.Settings().baud))
            return RoundEnd::LinkLost;
        Reading reading;
        reading.address = meter.address;
        reading.ok = meter.reader->Read(reading.values);
        if (!reading.ok) {
            if (m_link.Lost())
                return RoundEnd::LinkLost;
            // A failed reading carries no partial values, only the link's failure message.
            reading.values.clear();
            reading.failure = m_link.Failure().message;
        }
        readings->push_back(std::move(reading));
    }
    // Reset only after the last meter, so an early return keeps m_next at the meter that found the
    // link lost.
    m_next = 0;
    return RoundEnd::Complete;
}
