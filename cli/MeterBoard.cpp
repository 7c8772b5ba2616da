/*
 * Implements the board shared between the polling thread and the HTTP threads. The constructor
 * creates one entry per address, and no other code adds or removes entries. Each writer takes
 * m_mutex, updates one entry or all of them, then calls Changed. Changed bumps m_version and wakes
 * threads blocked in WaitForChange. Readers copy out under the same lock. Close sets a flag that
 * makes every wait return at once.
 */
#include "MeterBoard.h"

// Entries follow the order of addresses, which is the order Meters returns.
MeterBoard::MeterBoard(const std::vector<int>& addresses, const std::vector<std::string>& blocks)
    : m_addresses(addresses), m_blockNames(blocks)
{
    for (int address : addresses) {
        Entry entry;
        entry.meter.address = address;
        m_entries.push_back(std::move(entry));
    }
}

// Reads only m_addresses, which no method changes after construction, so no lock is taken.
bool MeterBoard::Has(int address) const
{
    for (int a : m_addresses)
        if (a == address)
            return true;
    return false;
}

// The caller holds m_mutex. A null result, for an address not on the board, makes every writer
// record nothing.
MeterBoard::Entry* MeterBoard::EntryOf(int address)
{
    for (Entry& entry : m_entries)
        if (entry.meter.address == address)
            return &entry;
    return nullptr;
}

// Runs under the lock, so a waiter woken here sees the new version together with the change that
// caused it.
void MeterBoard::Changed()
{
    ++m_version;
    m_changed.notify_all();
}

void MeterBoard::SetIdentity(int address, const Identity& identity)
{
    std::lock_guard lock(m_mutex);
    if (Entry* entry = EntryOf(address)) {
        entry->meter.identity = identity;
        Changed();
    }
}

void MeterBoard::Record(int address, const std::string& block, const std::string& time,
                        std::int64_t epochMs, const std::vector<DecodedValue>& values)
{
    // The floats are built before the lock is taken, so the locked section stays a matter of
    // copies.
    Sample sample{epochMs, {}};
    sample.values.reserve(values.size());
    for (const DecodedValue& v : values)
        sample.values.push_back(static_cast<float>(v.value));
    std::lock_guard lock(m_mutex);
    Entry* entry = EntryOf(address);
    if (entry == nullptr)
        return;
    Meter& meter = entry->meter;
    // A reading sets the meter online, clears its last failure and replaces that block's latest
    // reading whole.
    meter.online = true;
    meter.lastTime = time;
    meter.lastFailure.clear();
    ++meter.readings;
    meter.blocks[block] = Block{time, epochMs, values};
    Ring& ring = entry->history[block];
    if (ring.names.size() != values.size()) {
        // A block's quantities are fixed; a change of shape starts the ring afresh.
        ring.names.clear();
        ring.units.clear();
        for (const DecodedValue& v : values) {
            ring.names.push_back(v.name);
            ring.units.push_back(v.unit);
        }
        ring.samples.clear();
    }
    // At most kHistoryLength samples are kept, oldest dropped first. The 3601st push removes the
    // oldest sample.
    ring.samples.push_back(std::move(sample));
    while (ring.samples.size() > kHistoryLength)
        ring.samples.pop_front();
    Changed();
}

void MeterBoard::RecordFailure(int address, const std::string& failure)
{
    std::lock_guard lock(m_mutex);
    Entry* entry = EntryOf(address);
    if (entry == nullptr)
        return;
    // Only the latest blocks are dropped. The history ring stays, so the charts keep the earlier
    // samples.
    entry->meter.online = false;
    entry->meter.lastFailure = failure;
    // No value is shown that the meter did not send for the latest request.
    entry->meter.blocks.clear();
    ++entry->meter.failures;
    Changed();
}

// Unlike RecordFailure, this leaves each meter's failure count unchanged.
void MeterBoard::RecordLinkLost(const std::string& failure)
{
    std::lock_guard lock(m_mutex);
    for (Entry& entry : m_entries) {
        entry.meter.online = false;
        entry.meter.lastFailure = failure;
        entry.meter.blocks.clear();
    }
    Changed();
}

std::vector<MeterBoard::Meter> MeterBoard::Meters() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Meter> meters;
    meters.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        meters.push_back(entry.meter);
    return meters;
}

std::optional<MeterBoard::Meter> MeterBoard::Find(int address) const
{
    std::lock_guard lock(m_mutex);
    for (const Entry& entry : m_entries)
        if (entry.meter.address == address)
            return entry.meter;
    return std::nullopt;
}

// An unknown address gives nullopt. A known address with no history for the block gives an empty
// History. Only samples strictly newer than sinceMs are copied.
std::optional<MeterBoard::History> MeterBoard::HistoryOf(int address, const std::string& block,
                                                         std::int64_t sinceMs) const
{
    std::lock_guard lock(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.meter.address != address)
            continue;
        History history;
        const auto it = entry.history.find(block);
        if (it == entry.history.end())
            return history;
        history.names = it->second.names;
        history.units = it->second.units;
        for (const Sample& sample : it->second.samples)
            if (sample.epochMs > sinceMs)
                history.samples.push_back(sample);
        return history;
    }
    return std::nullopt;
}

std::uint64_t MeterBoard::Version() const
{
    std::lock_guard lock(m_mutex);
    return m_version;
}

std::uint64_t MeterBoard::WaitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wakeups. It also returns at once when the version
    // already differs from seen or the board is closed. The caller passes the returned version as
    // seen on its next call.
    m_changed.wait_for(lock, timeout, [&] { return m_closed || m_version != seen; });
    return m_version;
}

void MeterBoard::Close()
{
    std::lock_guard lock(m_mutex);
    // No method clears the flag, so once closed, every later wait returns without blocking.
    m_closed = true;
    m_changed.notify_all();
}

bool MeterBoard::Closed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}
