#include "Commands.h"

// A build without an HTTP library has no serve.
int RunServe(const GlobalOptions&, const ServeOptions&, const Streams& io)
{
    return Fail(io, kExitRefused, "this krv68ctl was built without HTTP: serve is not available");
}
