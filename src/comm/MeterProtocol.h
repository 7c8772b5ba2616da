/*
 * Declares the meter's Modbus RTU codec as an implementation of CommProtocol. The Build methods
 * write a request into the caller's buffer and return its length, or 0 when the count is out of
 * range. The Check and Parse methods validate a reply and decode it into the caller's array,
 * returning false on any mismatch.
 */
#pragma once

#include "CommProtocol.h"

// The KRV68's Modbus RTU codec: function codes 1, 2, 3, 5, 16 and the private 0x46/0x47.
// Default arguments are declared once, on CommProtocol; calls made through this class name
// every argument.
class MeterProtocol : public CommProtocol
{
public:
    bool CheckReadInputsReply(const Byte* reply, int received, int* bits, int outSize,
                              int* count) const override;
    int BuildReadInputs(Byte* buf, int addr, int start, int count) const override;
    bool CheckReadCoilsReply(const Byte* reply, int received, int* bits, int outSize,
                             int* count) const override;
    int BuildReadCoils(Byte* buf, int addr, int start, int count) const override;
    // Registers from index firstSigned, numSigned of them, come back negative when their top bit
    // is set.
    bool CheckReadReplySigned(const Byte* reply, int received, int* out, int outSize,
                              int firstSigned, int numSigned, int* count) const override;
    bool CheckReadReplySwapped(const Byte* reply, int received, int* out, int outSize,
                               int* count) const override;
    bool CheckWriteCoilReply(const Byte* reply, int received) const override;
    int BuildWriteCoil(Byte* buf, int addr, int coil, int state) const override;
    bool CheckPrivateWriteReply(const Byte* reply, int received) const override;
    int BuildPrivateRead(Byte* buf, int addr, int start, int count) const override;
    int BuildPrivateWrite(Byte* buf, int addr, int start, int n, const int* values) const override;
    bool CheckWriteRegsReply(const Byte* reply, int received) const override;
    // Reads 32-bit values from a TCP-framed read reply, two registers per value, low word first;
    // no CRC is involved.
    bool ParseTcpReadReply(const Byte* reply, int received, int* out, int outSize,
                           int* count) const override;
    bool CheckReadRegsReply(const Byte* reply, int received, int* out, int outSize,
                            int* count) const override;
    int BuildWriteRegs(Byte* buf, int addr, int start, int n, const int* values) const override;
    // Sends the first register high byte first and every later one low byte first.
    int BuildWriteRegsSwapped(Byte* buf, int addr, int start, int n,
                              const int* values) const override;
    int BuildReadRegs(Byte* buf, int addr, int start, int count) const override;

    // Modbus RTU CRC-16 (polynomial 0xA001, start 0xFFFF); low byte goes first on the wire.
    static std::uint16_t CalcCRC(const Byte* data, int len);
};
