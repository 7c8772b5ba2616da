#pragma once

#include "MeterIdentity.h"
#include "views/ViewBlock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What serve knows of each meter on the bus, shared between the polling thread (the only
// writer) and the HTTP threads (readers). Every call takes the board's lock for the time of a
// copy only, so a reader never holds up polling, and polling never waits on the network.
//
// Each meter keeps the latest reading of every block polled and a history ring of the last
// kHistoryLength readings per block (an hour at serve's default one-second interval), stored
// as floats: about 125 KB per meter and block for the measure block's 31 quantities.
class MeterBoard
{
public:
    static constexpr std::size_t kHistoryLength = 3600;

    using Identity = MeterIdentity;

    struct Block
    {
        std::string time;         // ISO local time of the reading
        std::int64_t epochMs = 0; // the same, as milliseconds since 1970
        std::vector<DecodedValue> values;
    };

    struct Sample
    {
        std::int64_t epochMs;
        std::vector<float> values; // in the order of the block's names
    };

    // A copy of one meter's state.
    struct Meter
    {
        int address = 0;
        std::optional<Identity> identity;    // read once; empty until the meter answered it
        bool online = false;                 // the latest poll of the meter was answered
        std::string lastTime;                // of the latest valid reading; "" before one
        std::string lastFailure;             // why the latest poll failed; "" when it did not
        std::uint64_t readings = 0;          // polls answered
        std::uint64_t failures = 0;          // polls not answered (or answered wrongly)
        std::map<std::string, Block> blocks; // latest reading of each block; only while online
    };

    MeterBoard(const std::vector<int>& addresses, const std::vector<std::string>& blocks);

    const std::vector<int>& Addresses() const { return m_addresses; }
    const std::vector<std::string>& BlockNames() const { return m_blockNames; }
    bool Has(int address) const;

    void SetIdentity(int address, const Identity& identity);
    void Record(int address, const std::string& block, const std::string& time,
                std::int64_t epochMs, const std::vector<DecodedValue>& values);
    void RecordFailure(int address, const std::string& failure);
    // Every meter unreachable: the line itself is gone.
    void RecordLinkLost(const std::string& failure);

    std::vector<Meter> Meters() const;
    std::optional<Meter> Find(int address) const;
    // The names of a block's quantities and the samples newer than sinceMs (oldest first).
    struct History
    {
        std::vector<std::string> names;
        std::vector<std::string> units;
        std::vector<Sample> samples;
    };
    std::optional<History> HistoryOf(int address, const std::string& block,
                                     std::int64_t sinceMs) const;

    // A number that grows with every change; WaitForChange returns the current one once it
    // differs from `seen`, or after `timeout` (or Close) with whatever it is then.
    std::uint64_t Version() const;
    std::uint64_t WaitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) const;
    // Wakes every waiter for good: the server is going down.
    void Close();
    bool Closed() const;

private:
    struct Ring
    {
        std::vector<std::string> names;
        std::vector<std::string> units;
        std::deque<Sample> samples;
    };
    struct Entry
    {
        Meter meter;
        std::map<std::string, Ring> history;
    };
    Entry* EntryOf(int address);
    void Changed(); // the caller holds m_mutex

    std::vector<int> m_addresses;
    std::vector<std::string> m_blockNames;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::uint64_t m_version = 0;
    bool m_closed = false;
};
