#pragma once

#include "FrameTypes.h"

// Modbus RTU frame codec interface. Builders fill the caller's buffer (at least kMaxFrame
// bytes) and return the frame length, or 0 for a count outside the Modbus limits. Checks take
// the number of bytes received, never look past it, and return true for a good frame; on
// failure the output is left untouched. Decoding checks write at most outSize entries (a
// reply carrying more fails) and report the number decoded in *count when count is given.
class CommProtocol
{
public:
    virtual ~CommProtocol() = default;

    virtual bool CheckReadInputsReply(const Byte* reply, int received, int* bits, int outSize,
                                      int* count = nullptr) const = 0;
    virtual int BuildReadInputs(Byte* buf, int addr, int start, int count) const = 0;
    virtual bool CheckReadCoilsReply(const Byte* reply, int received, int* bits, int outSize,
                                     int* count = nullptr) const = 0;
    virtual int BuildReadCoils(Byte* buf, int addr, int start, int count) const = 0;
    virtual bool CheckReadReplySigned(const Byte* reply, int received, int* out, int outSize,
                                      int firstSigned, int numSigned,
                                      int* count = nullptr) const = 0;
    virtual bool CheckReadReplySwapped(const Byte* reply, int received, int* out, int outSize,
                                       int* count = nullptr) const = 0;
    virtual bool CheckWriteCoilReply(const Byte* reply, int received) const = 0;
    virtual int BuildWriteCoil(Byte* buf, int addr, int coil, int state) const = 0;
    virtual bool CheckPrivateWriteReply(const Byte* reply, int received) const = 0;
    virtual int BuildPrivateRead(Byte* buf, int addr, int start, int count) const = 0;
    virtual int BuildPrivateWrite(Byte* buf, int addr, int start, int n,
                                  const int* values) const = 0;
    virtual bool CheckWriteRegsReply(const Byte* reply, int received) const = 0;
    virtual bool ParseTcpReadReply(const Byte* reply, int received, int* out, int outSize,
                                   int* count = nullptr) const = 0;
    virtual bool CheckReadRegsReply(const Byte* reply, int received, int* out, int outSize,
                                    int* count = nullptr) const = 0;
    virtual int BuildWriteRegs(Byte* buf, int addr, int start, int n, const int* values) const = 0;
    virtual int BuildWriteRegsSwapped(Byte* buf, int addr, int start, int n,
                                      const int* values) const = 0;
    virtual int BuildReadRegs(Byte* buf, int addr, int start, int count) const = 0;
};
