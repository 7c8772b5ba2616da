// Feeds arbitrary bytes, in both directions, to the traffic monitor's summary of a block and to
// the counters' sorting of a failed reply. Besides memory errors it traps on a summary that
// calls a block with a bad CRC good, or an empty summary.

#include "FrameSummary.h"
#include "LinkHealth.h"

#include <cstddef>
#include <cstdint>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024)
        return 0;
    const int len = static_cast<int>(size);
    for (const bool fromMaster : {true, false}) {
        const FrameSummary summary = DescribeFrames(data, len, fromMaster);
        Require(!summary.text.empty());
        // A block that is one frame of a known length with a wrong CRC is never called good.
        const int need = AnnouncedFrameLength(data, len, fromMaster);
        if (need > 0 && need == len && !FrameCrcGood(data, len))
            Require(summary.bad);
        HexBytes(data, len);
    }
    if (size >= 2)
        ClassifyFailedReply(data[0], data[1], data + 2, len - 2);
    return 0;
}
