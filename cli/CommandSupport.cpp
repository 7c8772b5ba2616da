/*
 * Shared command steps: opening the link with tracing to err, turning its failure into exit 1, and
 * printing indented JSON.
 */
#include "CommandSupport.h"

std::unique_ptr<MeterLink> OpenLink(const GlobalOptions& options, const Streams& io, int* code)
{
    if (options.link.port.empty()) {
        *code = Fail(io, kExitRefused, "no port given: use --port PATH or set KRV68CTL_PORT");
        return nullptr;
    }
    auto link = std::make_unique<MeterLink>(options.link);
    if (options.trace)
        link->SetTrace(&io.err);
    // A port that fails to open reports the link's own failure message with exit 1; a missing port
    // was exit 2 above.
    if (!link->Open()) {
        *code = LinkFailed(*link, io);
        return nullptr;
    }
    return link;
}

int LinkFailed(const MeterLink& link, const Streams& io)
{
    return Fail(io, kExitFailed, link.Failure().message);
}

void PrintJson(const Streams& io, const nlohmann::ordered_json& json)
{
    io.out << json.dump(2) << '\n' << std::flush;
}
