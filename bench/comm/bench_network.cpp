// A measurement-block read (51 registers) over loopback Modbus TCP, from the request to the
// decoded values: the simulated meter behind its gateway (which includes the simulated serial
// line's frame gap), and the network path alone against a server that answers at once.

#include "MeterProtocol.h"
#include "MeterSimulator.h"
#include "NetworkPort.h"
#include "TcpGateway.h"

#include <benchmark/benchmark.h>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each iteration: the measurement block (51 registers from 0) asked for and decoded; `expected`
// bytes of reply, 0 for a whole frame.
void ReadMeasuresEachIteration(benchmark::State& state, NetworkPort& port, int expected)
{
    const MeterProtocol meter;
    const CommProtocol& codec = meter;
    Byte request[kMaxFrame];
    Byte reply[300];
    int regs[kMaxReadRegs];
    const int len = codec.BuildReadRegs(request, 1, 0, 51);
    for (auto _ : state) {
        port.Write(request, len);
        const int got = port.ReadFrame(reply, sizeof reply, expected, 2000);
        if (!codec.CheckReadRegsReply(reply, got, regs, kMaxReadRegs)) {
            state.SkipWithError("no reply");
            break;
        }
        benchmark::DoNotOptimize(regs);
    }
}

void ReadBlock(benchmark::State& state, NetworkPort::Framing framing,
               TcpGateway::Framing gatewayFraming)
{
    MeterSimulator sim(1);
    sim.Start();
    TcpGateway gateway;
    std::string error;
    if (!gateway.Start("127.0.0.1", 0, gatewayFraming, sim.PortPath(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    NetworkPort port;
    port.Open("127.0.0.1", gateway.Port(), framing);
    ReadMeasuresEachIteration(state, port, 5 + 102);
}

void BM_MeasureBlockModbusTcp(benchmark::State& state)
{
    ReadBlock(state, NetworkPort::Framing::ModbusTcp, TcpGateway::Framing::ModbusTcp);
}
BENCHMARK(BM_MeasureBlockModbusTcp)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();

void BM_MeasureBlockRtuOverTcp(benchmark::State& state)
{
    ReadBlock(state, NetworkPort::Framing::RtuOverTcp, TcpGateway::Framing::RtuOverTcp);
}
BENCHMARK(BM_MeasureBlockRtuOverTcp)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();

// The network path alone: a loopback server that answers every ADU at once with 51 registers.
void BM_MeasureBlockModbusTcpNetworkOnly(benchmark::State& state)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t addrLen = sizeof addr;
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &addrLen);
    std::thread server([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Byte in[kMaxAdu];
        Byte out[kMaxAdu] = {0, 0, 0, 0, 0, 105, 1, 3, 102};
        while (::recv(fd, in, sizeof in, 0) >= 12) {
            out[0] = in[0];
            out[1] = in[1];
            ::send(fd, out, 6 + 105, MSG_NOSIGNAL);
        }
        ::close(fd);
    });
    {
        NetworkPort port;
        port.Open("127.0.0.1", ntohs(addr.sin_port), NetworkPort::Framing::ModbusTcp);
        ReadMeasuresEachIteration(state, port, 0);
    }
    server.join();
    ::close(listener);
}
BENCHMARK(BM_MeasureBlockModbusTcpNetworkOnly)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

BENCHMARK_MAIN();
