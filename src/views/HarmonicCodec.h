#pragma once

// The harmonic ratios: for each phase voltage and phase current, 30 holding registers holding
// orders 2 ... 31 in units of 0.1 %. A chart page reads one phase per request and moves on to
// the next phase on every tick, whether or not the reply was good.

#include "ViewBlock.h"

#include <span>
#include <string>
#include <vector>

enum class HarmonicPage
{
    Voltage, // registers 806 ... 895
    Current  // registers 896 ... 985
};

inline constexpr int kHarmonicFirstOrder = 2;
inline constexpr int kHarmonicLastOrder = 31;
inline constexpr int kHarmonicCount = kHarmonicLastOrder - kHarmonicFirstOrder + 1; // 30
inline constexpr int kHarmonicPhases = 3;
inline constexpr Rgb kHarmonicChartBackground{255, 255, 240};

// The registers of one phase (0 = A, 1 = B, 2 = C): 30 from the page's base + 30 × phase.
// A phase outside 0 ... 2 is taken modulo 3.
RegisterBlock HarmonicBlock(HarmonicPage page, int phase);

// The phase a chart page asks for after `phase`: (phase + 1) mod 3.
int NextHarmonicPhase(int phase);

// Title and bar colour of a phase's chart: "Harmonic for Va(%)" yellow, "... Vb(%)" green,
// "... Vc(%)" red; likewise Ia, Ib, Ic on the current page.
struct HarmonicChart
{
    const char* title;
    Rgb bar;
};
const HarmonicChart& HarmonicChartOf(HarmonicPage page, int phase);

// One bar: the ratio in % and its order as the label ("2" ... "31").
struct HarmonicBar
{
    double value;
    std::string label;
};

// The 30 bars of one phase, orders 2 to 31, left to right. A reply short of the 30-register
// block gives no bars.
std::vector<HarmonicBar> DecodeHarmonicBars(std::span<const int> regs);

// HR<phase><order>, e.g. HRVa2 ... HRVa31 or HRIc2 ... HRIc31, in %; empty for a short reply.
// The harmonic table of an export: "Phase", "Order", "Value", "Unit", then the 30 orders of
// each phase whose bars are shown ("Va", "2", "1.5", "%"); a phase still without bars is left
// out.
std::vector<std::vector<std::string>>
HarmonicExportRows(HarmonicPage page, std::span<const std::vector<HarmonicBar>> phases);

std::vector<DecodedValue> ListHarmonicValues(HarmonicPage page, int phase,
                                             std::span<const int> regs);
