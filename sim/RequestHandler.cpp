/*
 * Turns one CRC-checked request frame into the meter's reply. Handle decodes the frame, drops it
 * unless it names this meter or broadcast address 0, checks length and counts, and passes the
 * operation to the MeterModel. The model's return value is used as the exception code, 0 meaning
 * success. The result is either a normal reply or an exception reply, each closed by AppendCrc. A
 * broadcast still reaches the model, but its reply is thrown away.
 */
#include "RequestHandler.h"

#include "MeterModel.h"
#include "MeterProtocol.h"

namespace {

// Big-endian 16-bit field at `at`, as Modbus sends addresses, counts and values; the caller keeps
// at + 1 inside the frame.
int Word(const std::vector<std::uint8_t>& f, std::size_t at)
{
    return (f[at] << 8) | f[at + 1];
}

void PushWord(std::vector<std::uint8_t>* out, int value)
{
    out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out->push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Whether the frame (CRC included) has the length its function code sets: 8 bytes for 1-6,
// 9 + byte count for 15 and 16. Other codes are answered "illegal function" whatever their
// length.
bool LengthFits(const std::vector<std::uint8_t>& f)
{
    if (f.size() < 4)
        return false;
    switch (f[1]) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return f.size() == 8;
    case 15:
    case 16:
        // Byte 6 is the data byte count: writing two registers gives 4, so the frame is 9 + 4 = 13
        // bytes (address, function, start, quantity, byte count, data, CRC).
        return f.size() >= 9 && f.size() == 9u + f[6];
    default:
        return true;
    }
}

// The request's fields; only the address and function of a frame whose length does not fit.
SimRequest Decode(const std::vector<std::uint8_t>& f)
{
    SimRequest r;
    r.raw = f;
    r.address = f[0];
    r.function = f[1];
    if (!LengthFits(f))
        return r;
    switch (r.function) {
    case 1:
    case 2:
    case 3:
    case 4:
        r.start = Word(f, 2);
        r.count = Word(f, 4);
        break;
    case 5:
    case 6:
        r.start = Word(f, 2);
        r.count = 1;
        r.values = {Word(f, 4)};
        break;
    case 15:
    case 16:
        r.start = Word(f, 2);
        r.count = Word(f, 4);
        if (r.function == 16) {
            // Data words run from byte 7 up to the CRC: for a 13-byte frame, at takes 7 and 9,
            // which gives two values.
            for (std::size_t at = 7; at + 1 < f.size() - 2; at += 2)
                r.values.push_back(Word(f, at));
        }
        break;
    default:
        break;
    }
    return r;
}

} // namespace

void RequestHandler::AppendCrc(std::vector<std::uint8_t>* frame)
{
    const std::uint16_t crc =
        MeterProtocol::CalcCRC(frame->data(), static_cast<int>(frame->size()));
    frame->push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame->push_back(static_cast<std::uint8_t>(crc >> 8));
}

std::vector<std::uint8_t> RequestHandler::ExceptionReply(int address, int function, int code)
{
    std::vector<std::uint8_t> reply = {static_cast<std::uint8_t>(address),
                                       static_cast<std::uint8_t>((function | 0x80) & 0xFF),
                                       static_cast<std::uint8_t>(code)};
    AppendCrc(&reply);
    return reply;
}

RequestHandler::Result RequestHandler::Handle(const std::vector<std::uint8_t>& frame,
                                              int ownAddress, MeterModel& model)
{
    Result result;
    if (frame.size() < 4)
        return result; // no address, function and CRC: nothing to answer
    result.request = Decode(frame);
    const SimRequest& req = result.request;
    const bool broadcast = req.address == 0;
    result.addressed = req.address == ownAddress;
    if (!broadcast && !result.addressed)
        return result; // another meter on the bus

    std::vector<std::uint8_t> reply = {static_cast<std::uint8_t>(ownAddress),
                                       static_cast<std::uint8_t>(req.function)};
    int code = 0;
    // A frame whose length does not fit goes to the pseudo-case -1 and gets exception 3 before any
    // field is used. Decode left values empty for such a frame, and cases 5 and 6 index it.
    switch (LengthFits(frame) ? req.function : -1) {
    case -1:
        code = 3; // a request cut short or overlong for its function
        break;
    case 1:
    case 2: {
        std::vector<int> bits;
        // 2000 bits is the Modbus limit for one bit read.
        if (req.count < 1 || req.count > 2000)
            code = 3;
        else
            code = req.function == 1 ? model.ReadCoils(req.start, req.count, &bits)
                                     : model.ReadInputs(req.start, req.count, &bits);
        if (code == 0) {
            // Bits are packed eight per byte, with the first bit lowest. For example, 10 bits give
            // a byte count of 2, and the second byte holds bits 8 and 9 in its bits 0 and 1.
            reply.push_back(static_cast<std::uint8_t>((bits.size() + 7) / 8));
            for (std::size_t i = 0; i < bits.size(); i += 8) {
                std::uint8_t byte = 0;
                for (std::size_t b = 0; b < 8 && i + b < bits.size(); ++b)
                    byte |= static_cast<std::uint8_t>(bits[i + b] << b);
                reply.push_back(byte);
            }
        }
        break;
    }
    case 3: {
        std::vector<int> regs;
        // 125 registers (250 data bytes) is the most one Modbus read reply carries.
        code = (req.count < 1 || req.count > 125)
                   ? 3
                   : model.ReadRegisters(req.start, req.count, &regs);
        if (code == 0) {
            reply.push_back(static_cast<std::uint8_t>(2 * regs.size()));
            for (int v : regs)
                PushWord(&reply, v);
        }
        break;
    }
    case 5: {
        const int value = req.values[0];
        // A coil write accepts only 0xFF00 (on) or 0 (off); any other value is exception 3, and
        // the model is not touched.
        code = (value != 0xFF00 && value != 0) ? 3 : model.WriteCoil(req.start, value != 0);
        if (code == 0)
            reply.assign(frame.begin(), frame.end() - 2);
        break;
    }
    case 6:
        code = model.WriteRegister(req.start, req.values[0]);
        if (code == 0)
            reply.assign(frame.begin(), frame.end() - 2);
        break;
    case 16:
        // Besides the 123-register Modbus limit, the byte count at frame[6] must be exactly twice
        // the quantity.
        if (req.count < 1 || req.count > 123 || frame[6] != 2 * req.count)
            code = 3;
        else
            code = model.WriteRegisters(req.start, req.values);
        if (code == 0) {
            PushWord(&reply, req.start);
            PushWord(&reply, req.count);
        }
        break;
    default:
        // Every function not handled above gets exception 1, including ones Decode parsed.
        code = 1;
    }
    if (broadcast)
        return result; // carried out (writes), never answered
    result.exception = code;
    if (code != 0) {
        result.reply = ExceptionReply(ownAddress, req.function, code);
    } else {
        reply[0] = static_cast<std::uint8_t>(ownAddress);
        AppendCrc(&reply);
        result.reply = std::move(reply);
    }
    return result;
}
