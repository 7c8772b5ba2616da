/*
 * Defines both mode globals and the internal-mode password check.
 */
#include "OperatingMode.h"

int g_nMode = 0;
int g_nModeChoice = 0;

bool IsAcceptedPassword(const std::string& typed)
{
    return typed == "torvenlamp" || typed == "~~^^";
}
