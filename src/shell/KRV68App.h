#pragma once

#include "BuiltInMeter.h"

// The application: reads the command line, optionally runs the mode dialog, starts the
// built-in simulated meter when asked, and shows the main frame.
//
//   --simulate      serve a simulated KRV68 and preselect it: on a pseudo-terminal, or on
//                   Windows as RTU over TCP on a loopback port
//   --port PATH     offer PATH in the connection dialog and preselect it
//   --select-mode   ask for customer or internal mode before the main frame is built
class CKRV68App
{
public:
    CKRV68App();
    ~CKRV68App();
    int Run(int argc, char** argv);

private:
    CBuiltInMeter m_meter;
};
