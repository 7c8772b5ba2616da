#pragma once

#include "BuiltInMeter.h"

// The application: reads the command line, optionally runs the mode dialog, starts the
// built-in simulated meter when asked, and shows the main frame.
//
//   --simulate      serve a simulated KRV68 on a pseudo-terminal and preselect it (not on
//                   Windows)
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
