// Our requests and reply checks against libmodbus, an independent Modbus implementation,
// serving as the meter on the master side of a pty while our SerialPort holds the slave.

#include "FrameBytes.h"
#include "MeterProtocol.h"
#include "PtyPair.h"
#include "SerialPort.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <vector>

namespace {

// The register table holds 300 entries, so the read {175, 125} ends exactly on the last one, and a
// start of kRegisters - 1 with two registers runs one past the end.
constexpr int kRegisters = 300;
// The coil and discrete-input tables each hold 40 bits, so reading all of them takes (40 + 7) / 8
// = 5 data bytes.
constexpr int kBits = 40;

class ModbusInteropTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // libmodbus works on the master descriptor; the device name is never opened.
        m_ctx = modbus_new_rtu(pty.SlavePath().c_str(), 9600, 'N', 8, 1);
        // A fatal assert here ends SetUp and gtest skips the test body, but TearDown still runs,
        // which is why it checks both pointers for null.
        ASSERT_NE(m_ctx, nullptr);
        // Slave id 1 matches the unit address every request is built with; a request for address 2
        // goes unanswered.
        modbus_set_slave(m_ctx, 1);
        // libmodbus then reads and writes the pty master descriptor directly, so the path given to
        // modbus_new_rtu is never opened.
        modbus_set_socket(m_ctx, pty.Master());
        // modbus_receive waits at most 10 s for a request, so a request that never arrives fails
        // the test instead of hanging it.
        modbus_set_indication_timeout(m_ctx, 10, 0);
        m_map = modbus_mapping_new(kBits, kBits, kRegisters, 0);
        ASSERT_NE(m_map, nullptr);
        for (int i = 0; i < kRegisters; ++i)
            m_map->tab_registers[i] = static_cast<uint16_t>(i * 40503u + 7);
        for (int i = 0; i < kBits; ++i) {
            // Coils are on at every third index and inputs are on where i % 5 is 0 or 1, so the
            // runs of set bits cross byte boundaries.
            m_map->tab_bits[i] = (i % 3) == 0;
            m_map->tab_input_bits[i] = (i % 5) < 2;
        }
        // Our port opens the slave end by path at the same 9600 baud libmodbus was given.
        ASSERT_TRUE(port.Open(pty.SlavePath(), 9600, 8, 0, 0));
    }

    void TearDown() override
    {
        // Either pointer can still be null if an assert in SetUp stopped it early.
        if (m_map)
            modbus_mapping_free(m_map);
        if (m_ctx)
            modbus_free(m_ctx); // leaves the descriptor to the pty
    }

    // Writes our request, lets libmodbus answer it, and reads the answer. Returns the bytes
    // received into reply.
    int Exchange(const Byte* frame, int len, int expected)
    {
        EXPECT_EQ(port.Write(frame, len), len);
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        // libmodbus reads one request from the master; rc is the size of the whole frame, so rc ==
        // len means it took the frame CRC and all.
        const int rc = modbus_receive(m_ctx, query);
        EXPECT_EQ(rc, len) << "libmodbus did not take the request: " << modbus_strerror(errno);
        if (rc > 0) {
            // A reply is only asked for when a request was taken; otherwise nothing is sent back
            // and ReadFrame runs out its 5000 ms.
            EXPECT_GT(modbus_reply(m_ctx, query, rc, m_map), 0) << modbus_strerror(errno);
        }
        // ReadFrame waits for the expected frame length and returns how many bytes it put into
        // reply, which can be fewer, as with a 5-byte exception reply.
        return port.ReadFrame(reply, sizeof reply, expected, 5000);
    }

    PtyPair pty;
    SerialPort port;
    const MeterProtocol meter;
    const CommProtocol& codec = meter;
    Byte request[kMaxFrame] = {};
    // 300 bytes covers the largest reply here: 125 registers give 5 + 2 * 125 = 255 bytes.
    Byte reply[300] = {};
    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_map = nullptr;
};

TEST_F(ModbusInteropTest, ReadHoldingRegisters)
{
    // The cases cover one register, a mid-table start, 125 registers (the most one read may ask
    // for), and a read that ends on the last register.
    const std::pair<int, int> reads[] = {{0, 1}, {0, 10}, {0, 51}, {200, 6}, {0, 125}, {175, 125}};
    for (const auto& [start, count] : reads) {
        SCOPED_TRACE(testing::Message() << count << " from " << start);
        const int len = codec.BuildReadRegs(request, 1, start, count);
        // A register reply has address, function, byte count, two bytes per register and a
        // two-byte CRC, so 10 registers give 25 bytes.
        const int got = Exchange(request, len, 5 + 2 * count);
        ASSERT_EQ(got, 5 + 2 * count);
        std::vector<int> out(count);
        int decoded = 0;
        ASSERT_TRUE(codec.CheckReadRegsReply(reply, got, out.data(), count, &decoded));
        ASSERT_EQ(decoded, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], m_map->tab_registers[start + i]) << "register " << start + i;

        // The signed check must give each register as int16, so register 1 (40510) decodes as
        // -25026.
        ASSERT_TRUE(codec.CheckReadReplySigned(reply, got, out.data(), count, 0, count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], static_cast<int16_t>(m_map->tab_registers[start + i]));
        // A buffer one entry too small must make the check fail, not cut the values short.
        EXPECT_FALSE(codec.CheckReadRegsReply(reply, got, out.data(), count - 1))
            << "output one entry short";
    }
}

TEST_F(ModbusInteropTest, WriteMultipleRegisters)
{
    std::vector<int> big(kMaxWriteRegs);
    for (int i = 0; i < kMaxWriteRegs; ++i)
        big[i] = 0x10000 * i + 3 * i; // only the low 16 bits count
    const std::vector<std::pair<int, std::vector<int>>> writes = {
        {252, {78}},
        {220, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xFFFF}},
        {100, big},
    };
    for (const auto& [start, values] : writes) {
        SCOPED_TRACE(testing::Message() << values.size() << " to " << start);
        const int n = static_cast<int>(values.size());
        const int len = codec.BuildWriteRegs(request, 1, start, n, values.data());
        // The request is address, function, start (2), count (2), byte count, 2n data bytes and
        // CRC (2), so 19 values make 47 bytes.
        ASSERT_EQ(len, 9 + 2 * n);
        // A write reply echoes address, function, start and count, then the CRC: 8 bytes.
        const int got = Exchange(request, len, 8);
        ASSERT_EQ(got, 8);
        EXPECT_TRUE(codec.CheckWriteRegsReply(reply, got));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(m_map->tab_registers[start + i], values[i] & 0xFFFF)
                << "register " << start + i;
    }
}

TEST_F(ModbusInteropTest, SwappedWriteStoresLaterValuesByteSwapped)
{
    const int values[] = {0x1234, 0x5678, 0x9ABC};
    const int len = codec.BuildWriteRegsSwapped(request, 1, 10, 3, values);
    ASSERT_TRUE(codec.CheckWriteRegsReply(reply, Exchange(request, len, 8)));
    // The first value is stored as given; each later one is stored with its two bytes exchanged,
    // so 0x5678 becomes 0x7856.
    EXPECT_EQ(m_map->tab_registers[10], 0x1234);
    EXPECT_EQ(m_map->tab_registers[11], 0x7856);
    EXPECT_EQ(m_map->tab_registers[12], 0xBC9A);
}

// One bit-read case: coils when coils is true, discrete inputs otherwise.
struct BitRead
{
    bool coils;
    int start, count;
};

TEST_F(ModbusInteropTest, ReadCoilsAndInputs)
{
    // The cases cover part of one byte, a read across a byte boundary, a start that is not a
    // multiple of 8, and all 40 bits.
    const BitRead reads[] = {{true, 0, 2},  {true, 0, 10}, {true, 3, 13}, {true, 0, kBits},
                             {false, 0, 2}, {false, 1, 9}, {false, 0, 8}};
    for (const BitRead& r : reads) {
        SCOPED_TRACE(testing::Message()
                     << (r.coils ? "coils " : "inputs ") << r.count << " from " << r.start);
        const int len = r.coils ? codec.BuildReadCoils(request, 1, r.start, r.count)
                                : codec.BuildReadInputs(request, 1, r.start, r.count);
        // Bit replies pack 8 bits per byte, rounded up: 13 bits need 2 bytes and a 7-byte reply.
        const int bytes = (r.count + 7) / 8;
        const int got = Exchange(request, len, 5 + bytes);
        ASSERT_EQ(got, 5 + bytes);
        // The buffer is filled with -1 so any entry the check leaves unwritten shows up as a
        // mismatch.
        std::vector<int> bits(8 * bytes, -1);
        int decoded = 0;
        const bool ok =
            r.coils ? codec.CheckReadCoilsReply(reply, got, bits.data(), 8 * bytes, &decoded)
                    : codec.CheckReadInputsReply(reply, got, bits.data(), 8 * bytes, &decoded);
        ASSERT_TRUE(ok);
        EXPECT_EQ(decoded, 8 * bytes);
        const uint8_t* table = r.coils ? m_map->tab_bits : m_map->tab_input_bits;
        for (int i = 0; i < 8 * bytes; ++i)
            EXPECT_EQ(bits[i], i < r.count ? table[r.start + i] : 0) << "bit " << i;
    }
}

TEST_F(ModbusInteropTest, WriteCoil)
{
    // State 2 must count as on. Coil 0 is first set and then cleared, and 39 is the last coil.
    const std::pair<int, int> writes[] = {{0, 1}, {1, 2}, {0, 0}, {39, 1}};
    for (const auto& [coil, state] : writes) {
        SCOPED_TRACE(testing::Message() << "coil " << coil << " state " << state);
        const int len = codec.BuildWriteCoil(request, 1, coil, state);
        const int got = Exchange(request, len, 8);
        ASSERT_EQ(got, 8);
        EXPECT_TRUE(codec.CheckWriteCoilReply(reply, got));
        EXPECT_EQ(m_map->tab_bits[coil], state != 0);
    }
}

TEST_F(ModbusInteropTest, ExceptionRepliesFailOurChecks)
{
    int out[300];
    const int values[] = {1, 2};

    // Starting at 299 and reading 2 runs past the map, so libmodbus sends back a 5-byte exception
    // (address, function | 0x80, code, CRC) instead of the 9 bytes asked for.
    int len = codec.BuildReadRegs(request, 1, kRegisters - 1, 2);
    int got = Exchange(request, len, 9);
    ASSERT_EQ(got, 5) << "expected an exception reply";
    EXPECT_EQ(reply[1], 0x83);
    EXPECT_FALSE(codec.CheckReadRegsReply(reply, got, out, 300));
    EXPECT_FALSE(codec.CheckReadReplySigned(reply, got, out, 300, 0, 2));
    EXPECT_FALSE(codec.CheckReadReplySwapped(reply, got, out, 300));
    // Even when given the whole 300-byte buffer as the length, the check still refuses the
    // exception reply.
    EXPECT_FALSE(codec.CheckReadRegsReply(reply, sizeof reply, out, 300)) << "whole buffer";

    len = codec.BuildWriteRegs(request, 1, kRegisters - 1, 2, values);
    got = Exchange(request, len, 8);
    ASSERT_EQ(got, 5);
    // 0x90 is function 0x10 (write multiple registers) with the exception bit 0x80 set.
    EXPECT_EQ(reply[1], 0x90);
    EXPECT_FALSE(codec.CheckWriteRegsReply(reply, got));

    // Coil 40 is one past the last coil.
    len = codec.BuildWriteCoil(request, 1, kBits, 1);
    got = Exchange(request, len, 8);
    ASSERT_EQ(got, 5);
    EXPECT_FALSE(codec.CheckWriteCoilReply(reply, got));

    // Coil 39 exists, but a count of 2 reaches coil 40.
    len = codec.BuildReadCoils(request, 1, kBits - 1, 2);
    got = Exchange(request, len, 6);
    ASSERT_EQ(got, 5);
    EXPECT_FALSE(codec.CheckReadCoilsReply(reply, got, out, 300));

    // Input 40 is one past the last discrete input.
    len = codec.BuildReadInputs(request, 1, kBits, 1);
    got = Exchange(request, len, 6);
    ASSERT_EQ(got, 5);
    EXPECT_FALSE(codec.CheckReadInputsReply(reply, got, out, 300));
}

TEST_F(ModbusInteropTest, RequestForAnotherAddressGoesUnanswered)
{
    // The request is for unit 2, while libmodbus answers only as slave 1.
    const int len = codec.BuildReadRegs(request, 2, 0, 10);
    ASSERT_EQ(port.Write(request, len), len);
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    // modbus_receive gives 0 for a request meant for another slave, and no reply is made.
    EXPECT_EQ(modbus_receive(m_ctx, query), 0) << "libmodbus takes it for another slave";
    // Nothing at all must arrive within 200 ms.
    EXPECT_EQ(port.ReadFrame(reply, sizeof reply, 25, 200), 0);
}

} // namespace
