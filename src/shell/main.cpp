/*
 * Creates the application object and returns whatever its Run gives as the exit code.
 */
#include "KRV68App.h"

int main(int argc, char** argv)
{
    CKRV68App app;
    return app.Run(argc, argv);
}
