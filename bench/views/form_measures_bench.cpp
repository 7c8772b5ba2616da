// One tick of the real-time measurement view without the serial line: check a prepared
// 51-register reply, decode the 31 values into the grid and repaint it. Two replies with
// different values alternate, so every tick changes every value text; the grid is painted
// into an image of its size.
#include "QtBenchMain.h"
#include "comm/CommGlobals.h"
#include "comm/Exchange.h"
#include "views/MeasuresForm.h"
#include "widgets/CGridCtrl.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

std::vector<Byte> ReplyFrame(int offset)
{
    std::vector<Byte> frame{1, 3, 2 * 51};
    for (int i = 0; i < 51; ++i) {
        int value = 20000 + 37 * i + offset;
        if (i == 40 || i == 41)
            value = 1 + offset % 7; // CT and PT ratios
        frame.push_back(static_cast<Byte>(value >> 8));
        frame.push_back(static_cast<Byte>(value & 0xFF));
    }
    const std::uint16_t crc = MeterProtocol::CalcCRC(frame.data(), static_cast<int>(frame.size()));
    frame.push_back(static_cast<Byte>(crc & 0xFF));
    frame.push_back(static_cast<Byte>(crc >> 8));
    return frame;
}

// state.range(0): 1 paints the grid, 0 stops after the cell texts.
void BM_MeasuresTick(benchmark::State& state)
{
    const bool paint = state.range(0) != 0;
    CMeasuresForm form;
    form.OnInitialUpdate(); // the port is closed: the first request goes nowhere
    form.KillTimer1();      // ticks are driven by the loop below
    form.resize(form.minimumSize());
    form.show();
    CGridCtrl* grid = form.findChild<CGridCtrl*>();
    QImage canvas(grid->size(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<Byte> replies[2] = {ReplyFrame(0), ReplyFrame(3)};
    std::array<int, 51> regs{};
    int n = 0;
    for (auto _ : state) {
        const std::vector<Byte>& reply = replies[n++ & 1];
        if (!CheckReply(RequestKind::ReadRegs, 1, reply.data(), static_cast<int>(reply.size()), 51,
                        regs.data(), static_cast<int>(regs.size()))) {
            state.SkipWithError("reply refused");
            break;
        }
        form.ShowRegisters(regs);
        grid->Redraw();
        if (paint)
            grid->render(&canvas); // the paint the redraw asks for, done now
    }
}
BENCHMARK(BM_MeasuresTick)->ArgName("paint")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, BenchFont::Program);
}
