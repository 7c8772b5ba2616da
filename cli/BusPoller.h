#pragma once

#include "MeterLink.h"
#include "MonitorBlocks.h"

#include <memory>
#include <string>
#include <vector>

// Several meters on one line, polled in turn: one round reads the block from each address.
// A meter that does not answer costs its reply window and is asked again the next round;
// the others' readings go on.
class BusPoller
{
public:
    struct Reading
    {
        int address = 0;
        bool ok = false;
        std::vector<DecodedValue> values; // when ok
        std::string failure;              // when not
    };

    enum class RoundEnd
    {
        Complete,
        LinkLost // the port went away: the round stops at the meter that found it so
    };

    BusPoller(MeterLink& link, MonitorBlock block, const std::vector<int>& addresses);

    // One round, in the order of the addresses: the readings of the meters asked. A silent
    // meter is a reading that failed. A round cut short by a lost link is taken up again by
    // the next call at the meter that found the link lost, so each meter is read once a round.
    RoundEnd Round(std::vector<Reading>* readings);

private:
    struct Meter
    {
        int address;
        std::unique_ptr<MonitorReader> reader; // per meter: the demand block keeps its CT ratio
    };

    MeterLink& m_link;
    std::vector<Meter> m_meters;
    std::size_t m_next = 0; // where the round goes on
};
