// restore's parameter files, and the address lists and broker addresses of the command line.
// A file the parser takes must come out of dump → parse → dump unchanged.

#include "AddressList.h"
#include "MqttTopics.h"
#include "ParameterSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto snapshot = ParameterSnapshot::Parse(text, &error)) {
        const std::string dumped = ParameterSnapshot::ToJson(*snapshot).dump(2);
        std::string again;
        const auto reread = ParameterSnapshot::Parse(dumped, &again);
        if (!reread || ParameterSnapshot::ToJson(*reread).dump(2) != dumped)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap(); // a refusal says why
    }
    ParameterSnapshot::SplitLines(text);
    std::vector<int> addresses;
    ParseAddressList(text, &addresses);
    ParseBrokerAddress(text, &error);
    CheckTopicPattern(text);
    return 0;
}
