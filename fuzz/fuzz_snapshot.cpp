// restore's parameter files, and the address lists and broker addresses of the command line.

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
    ParameterSnapshot::Parse(text, &error);
    ParameterSnapshot::SplitLines(text);
    std::vector<int> addresses;
    ParseAddressList(text, &addresses);
    ParseBrokerAddress(text, &error);
    CheckTopicPattern(text);
    return 0;
}
