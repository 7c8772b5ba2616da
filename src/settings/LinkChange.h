#pragma once

#include "SettingBlock.h"

// A system-info write can give the meter another device address (register 200) or baud rate
// (register 205). The read-back that follows the write still goes out with the settings the
// tool is connected with, so a meter that took the new ones at once no longer answers it.
// These rules tell the operator what happened instead of a bare "Communication failed!":
//
// - the read-back answered: the meter still answers at the connection's settings (it may
//   take the new ones later); the form shows what it holds, as after any write;
// - only the address changed and the meter answers a read at the new address: it moved there;
//   the form shows that read and tells the operator to connect again at that address;
// - the baud rate changed and the read-back found no meter: the tool cannot look at another
//   rate without changing the connection, so it says the write is unconfirmed and with which
//   settings to connect again to check it;
// - otherwise (nothing moved, or neither address answered): "Communication failed!".
//
// The connection itself is never changed behind the operator's back: it is chosen in the
// connection dialog and shown in the status bar.
struct LinkChange
{
    int address = 0;   // device address the write gives the meter
    unsigned baud = 0; // baud rate the write gives the meter, 0 for an unknown code
    bool addressChanged = false;
    bool baudChanged = false;

    bool Any() const { return addressChanged || baudChanged; }
};

// The baud rate of a value of register 205: 0 is 4800, 1 is 9600; 0 for any other value.
unsigned MeterBaudForCode(int code);

// What a system-info write (registers 200-205) changes against the connection's device
// address and baud rate. A write of another block changes nothing.
LinkChange LinkChangeOf(const RegisterWrite& write, int connectedAddress, unsigned connectedBaud);

// The meter answered a read at the new address after the write.
Refusal MovedAddressNotice(int address);

// The read-back found no meter after a write that changes the baud rate.
Refusal UnconfirmedMoveRefusal(const LinkChange& change);
