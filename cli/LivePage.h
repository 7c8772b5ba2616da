#pragma once

#include <string>

// The live page serve shows at "/": HTML, CSS and plain JavaScript in one document, nothing
// fetched from elsewhere. One card per meter with its key values and availability, and small
// charts of the last minutes, kept current by the server's event stream (/api/events).
namespace LivePage {

const std::string& Html();

} // namespace LivePage
