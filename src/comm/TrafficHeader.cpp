/*
 * Joins a TrafficHeader's fields into labelled lines, ending with one blank line.
 */
#include "TrafficHeader.h"

std::string FormatTrafficHeader(const TrafficHeader& h)
{
    return "KRV68 traffic\nPort: " + h.port + "\nDevice: " + std::to_string(h.address) +
           "\nLink: " + h.link + "\nDate: " + h.date + "\n\n";
}
