// The network port's Modbus TCP framing against libmodbus's TCP server, an independent
// implementation: every function the tool uses, read and written through our codec.

#include "MeterProtocol.h"
#include "NetworkPort.h"
#include "ScriptedTcpServer.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <atomic>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// The map has the same size and fill as the serial interop test, so both tests expect the same
// register and bit values.
constexpr int kRegisters = 300;
constexpr int kBits = 40;

class ModbusTcpInteropTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_map = modbus_mapping_new(kBits, kBits, kRegisters, 0);
        ASSERT_NE(m_map, nullptr);
        for (int i = 0; i < kRegisters; ++i)
            m_map->tab_registers[i] = static_cast<uint16_t>(i * 40503u + 7);
        for (int i = 0; i < kBits; ++i) {
            m_map->tab_bits[i] = (i % 3) == 0;
            m_map->tab_input_bits[i] = (i % 5) < 2;
        }
        // No one is listening on this port, which leaves it free for libmodbus to listen on.
        const unsigned tcpPort = ScriptedTcpServer::ClosedPort();
        m_ctx = modbus_new_tcp("127.0.0.1", static_cast<int>(tcpPort));
        ASSERT_NE(m_ctx, nullptr);
        // A backlog of one is enough, since the server thread takes only one client.
        m_listen = modbus_tcp_listen(m_ctx, 1);
        ASSERT_GE(m_listen, 0) << modbus_strerror(errno);
        // The thread serves one client until modbus_receive fails. rc 0, a request for another
        // unit, gets no reply, and map writes happen on this thread while the test reads m_map
        // after each reply arrives.
        m_server = std::thread([this] {
            if (modbus_tcp_accept(m_ctx, &m_listen) < 0)
                return;
            uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            for (;;) {
                const int rc = modbus_receive(m_ctx, query);
                if (rc < 0)
                    break; // the client closed
                if (rc > 0)
                    modbus_reply(m_ctx, query, rc, m_map);
            }
        });
        // The socket is already listening, so the connection can complete even before the thread
        // has reached accept.
        ASSERT_TRUE(port.Open("127.0.0.1", tcpPort, NetworkPort::Framing::ModbusTcp))
            << port.LastErrorText();
    }

    void TearDown() override
    {
        // The port must be closed first: the server loop ends only when modbus_receive fails on
        // the closed connection, and join would otherwise block.
        port.Close();
        if (m_server.joinable())
            m_server.join();
        // The listening socket is separate from the accepted connection that modbus_close
        // releases, so it is closed here.
        if (m_listen >= 0)
            ::close(m_listen);
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
        if (m_map)
            modbus_mapping_free(m_map);
    }

    int Exchange(int len)
    {
        EXPECT_EQ(port.Write(request, len), len);
        // No expected length is given; the port must find where the frame ends by itself.
        return port.ReadFrame(reply, sizeof reply, 0, 5000);
    }

    NetworkPort port;
    const MeterProtocol meter;
    const CommProtocol& codec = meter;
    Byte request[kMaxFrame] = {};
    Byte reply[300] = {};
    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_map = nullptr;
    int m_listen = -1;
    std::thread m_server;
};

TEST_F(ModbusTcpInteropTest, ReadHoldingRegisters)
{
    // These reads include 125 registers ending at the last one; the reply still comes back as a 5
    // + 2n RTU-shaped frame.
    const std::pair<int, int> reads[] = {{0, 1}, {0, 51}, {200, 6}, {175, 125}};
    for (const auto& [start, count] : reads) {
        SCOPED_TRACE(testing::Message() << count << " from " << start);
        const int got = Exchange(codec.BuildReadRegs(request, 1, start, count));
        ASSERT_EQ(got, 5 + 2 * count);
        std::vector<int> out(count);
        int decoded = 0;
        ASSERT_TRUE(codec.CheckReadRegsReply(reply, got, out.data(), count, &decoded));
        ASSERT_EQ(decoded, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], m_map->tab_registers[start + i]) << "register " << start + i;
    }
}

TEST_F(ModbusTcpInteropTest, WritesRegistersAndCoils)
{
    std::vector<int> values(kMaxWriteRegs);
    // 3i + 1 stays below 0x10000 for every i here, so the values can be compared with the
    // registers directly.
    for (int i = 0; i < kMaxWriteRegs; ++i)
        values[i] = 3 * i + 1;
    int got = Exchange(codec.BuildWriteRegs(request, 1, 100, kMaxWriteRegs, values.data()));
    ASSERT_EQ(got, 8);
    EXPECT_TRUE(codec.CheckWriteRegsReply(reply, got));
    for (int i = 0; i < kMaxWriteRegs; ++i)
        EXPECT_EQ(m_map->tab_registers[100 + i], values[i]) << "register " << 100 + i;

    // Coil 1 is set, coil 0 cleared and coil 39, the last, is set.
    for (const auto& [coil, state] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{39, 1}}) {
        SCOPED_TRACE(testing::Message() << "coil " << coil);
        got = Exchange(codec.BuildWriteCoil(request, 1, coil, state));
        ASSERT_EQ(got, 8);
        EXPECT_TRUE(codec.CheckWriteCoilReply(reply, got));
        // libmodbus stores coils as 0 or 1, so they can be compared with state directly.
        EXPECT_EQ(m_map->tab_bits[coil], state);
    }
}

TEST_F(ModbusTcpInteropTest, ReadCoilsAndInputs)
{
    for (const bool coils : {true, false}) {
        for (const auto& [start, count] :
             {std::pair{0, 10}, std::pair{3, 13}, std::pair{0, kBits}}) {
            // coils prints as 1 for the coil table and 0 for discrete inputs.
            SCOPED_TRACE(testing::Message() << coils << " " << count << " from " << start);
            const int len = coils ? codec.BuildReadCoils(request, 1, start, count)
                                  : codec.BuildReadInputs(request, 1, start, count);
            const int bytes = (count + 7) / 8;
            const int got = Exchange(len);
            ASSERT_EQ(got, 5 + bytes);
            std::vector<int> bits(8 * bytes, -1);
            ASSERT_TRUE(coils ? codec.CheckReadCoilsReply(reply, got, bits.data(), 8 * bytes)
                              : codec.CheckReadInputsReply(reply, got, bits.data(), 8 * bytes));
            const uint8_t* table = coils ? m_map->tab_bits : m_map->tab_input_bits;
            // Only the requested bits are compared; the padding bits in the last byte are not.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(bits[i], table[start + i]) << "bit " << i;
        }
    }
}

TEST_F(ModbusTcpInteropTest, ExceptionRepliesArriveAsRtuExceptions)
{
    int out[4];
    const int got = Exchange(codec.BuildReadRegs(request, 1, kRegisters - 1, 2));
    ASSERT_EQ(got, 5);
    EXPECT_EQ(reply[1], 0x83);
    // The exception code in reply[2] is passed through, so the caller can see why the request
    // failed.
    EXPECT_EQ(reply[2], 2) << "illegal data address";
    EXPECT_FALSE(codec.CheckReadRegsReply(reply, got, out, 4));
}

} // namespace
