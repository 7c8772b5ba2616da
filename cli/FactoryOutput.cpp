/*
 * Formats a factory meter test and a calibration's write, as text and as JSON. TestText and
 * TestJson each build the workbench cell table fresh from Calib::InitialCells plus one TickResult,
 * so both show the same texts. JudgedRows limits which rows decide the verdict, but every row is
 * still listed. WrittenText and WrittenJson skip the block's first word. For the gains they map
 * each quantity row to its coefficient through kGainOfRow; for the phase they name the six factors
 * in order.
 */
#include "FactoryOutput.h"

#include "factory/WorkbenchCells.h"

#include <cstdint>
#include <sstream>

namespace FactoryOutput {

namespace {

using Calib::kQuantities;
using Calib::kQuantityRows;

// Column widths of the text table.
constexpr int kWidths[] = {4, 5, 11, 11, 5, 9, 10, 10};

// The coefficient each quantity row's gain sits in (row 1 = index 0); -1 for rows without one.
constexpr int kGainOfRow[kQuantities] = {0, 1, 2,  10, 11, 12, 3,  4,  5, 6,
                                         7, 8, -1, -1, -1, -1, -1, -1, -1};
// Pairs with the data words regs[1] to regs[6] in this order; the phase branches read name i-1 for
// regs[i].
constexpr const char* kPhaseFactorNames[] = {"Xa", "Ya", "Xb", "Yb", "Xc", "Yc"};

// Pads to the column width, or adds a single space when the text is already as wide. For example,
// "Ua" at width 5 becomes "Ua   ", while "220.00000" becomes "220.00000 ". Long cells push later
// columns right but never run into them.
std::string Padded(std::string text, int width)
{
    if (static_cast<int>(text.size()) < width)
        text.append(static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
    else
        text += ' ';
    return text;
}

// "220" for three equal phases, "220,221,219" otherwise.
std::string Phases(const std::array<float, 3>& v)
{
    // Default stream formatting gives at most six significant digits without trailing zeros, so
    // 220.0f prints as "220".
    std::ostringstream text;
    text << v[0];
    // The comparison is exact, so only phases with identical float values collapse to one number.
    if (v[1] != v[0] || v[2] != v[0])
        text << ',' << v[1] << ',' << v[2];
    return text.str();
}

std::string PointLine(const FactoryPoint& p)
{
    return "test point: voltage " + StepText(Calib::kVoltageGroup, p.point.voltageStep) +
           ", current " + StepText(Calib::kCurrentGroup, p.point.currentStep) + ", pf " +
           StepText(Calib::kAngleGroup, p.point.angle) + "; source " + Phases(p.source.phaseVolts) +
           " V, " + Phases(p.source.amps) + " A";
}

// Keeps the low 16 bits and reads them as a two's-complement value. For example, 65534 (0xFFFE)
// gives -2, while 24987 stays 24987.
int Signed16(int reg)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(reg & 0xFFFF));
}

} // namespace

// Each range runs from the first row the mode sets to the row before the first one it does not. A
// meter test falls through to the default {1, kQuantities}, which judges every row.
JudgedRows RowsOf(Calib::RunMode mode)
{
    switch (mode) {
    case Calib::RunMode::Gain:
        return {Calib::kRowPhaseVoltage, Calib::kRowReactive - 1};
    case Calib::RunMode::Phase:
        return {Calib::kRowActive, Calib::kRowFrequency - 1};
    case Calib::RunMode::MeterTest:
        break;
    }
    return {};
}

// A tick that does not show verdicts never passes, even when no row is NG. Row n is checked
// against verdicts[n - 1].
bool AllOk(const Calib::TickResult& tick, JudgedRows rows)
{
    if (!tick.showVerdicts)
        return false;
    for (int row = rows.first; row <= rows.last; ++row)
        if (!tick.verdicts[static_cast<std::size_t>(row - 1)].ok)
            return false;
    return true;
}

std::string TestText(const FactoryPoint& point, const Calib::TickResult& tick, JudgedRows rows)
{
    // Rows 1 to kQuantities of the cells are read below; cells[0] is not printed.
    ReportCells cells = Calib::InitialCells();
    Calib::ApplyTick(cells, tick);
    std::ostringstream out;
    out << PointLine(point) << '\n';
    const char* header[] = {"No.",  "Item",     "Expected", "Meter",
                            "Unit", "Allowed%", "Rel.err%", "Ref.err%"};
    for (int c = 0; c < 8; ++c)
        out << Padded(header[c], kWidths[c]);
    out << "Result\n";
    // Collects the names of judged rows whose verdict text is not exactly "OK", separated by
    // spaces. The text line judges by cell text, while TestJson's "ok" comes from AllOk on
    // tick.verdicts.
    std::string failed;
    for (int row = 1; row <= kQuantities; ++row) {
        const auto& line = cells[static_cast<std::size_t>(row)];
        const std::string name = kQuantityRows[static_cast<std::size_t>(row - 1)].label;
        out << Padded(line[Calib::kColNumber], kWidths[0]) << Padded(name, kWidths[1])
            << Padded(line[Calib::kColExpected], kWidths[2])
            << Padded(line[Calib::kColMeter], kWidths[3])
            << Padded(line[Calib::kColUnit], kWidths[4])
            << Padded(line[Calib::kColAllowed], kWidths[5])
            << Padded(line[Calib::kColRelative], kWidths[6])
            << Padded(line[Calib::kColReference], kWidths[7]) << line[Calib::kColVerdict] << '\n';
        if (row >= rows.first && row <= rows.last && line[Calib::kColVerdict] != "OK")
            failed += " " + name;
    }
    out << "result";
    // The row range is noted only when it is partial. For example, a gain run prints "result (rows
    // 1-12): OK".
    if (rows.first != 1 || rows.last != kQuantities)
        out << " (rows " << rows.first << '-' << rows.last << ')';
    out << (failed.empty() ? ": OK" : ": NG" + failed) << '\n';
    return out.str();
}

nlohmann::ordered_json TestJson(const FactoryPoint& point, const Calib::TickResult& tick,
                                JudgedRows judged)
{
    ReportCells cells = Calib::InitialCells();
    Calib::ApplyTick(cells, tick);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int row = 1; row <= kQuantities; ++row) {
        const auto& line = cells[static_cast<std::size_t>(row)];
        rows.push_back({{"row", row},
                        {"name", kQuantityRows[static_cast<std::size_t>(row - 1)].label},
                        {"item", line[Calib::kColItem]},
                        {"expected", line[Calib::kColExpected]},
                        {"meter", line[Calib::kColMeter]},
                        {"unit", line[Calib::kColUnit]},
                        {"allowed", line[Calib::kColAllowed]},
                        {"relative", line[Calib::kColRelative]},
                        {"reference", line[Calib::kColReference]},
                        {"verdict", line[Calib::kColVerdict]}});
    }
    const nlohmann::ordered_json p = {
        {"voltage_step", StepText(Calib::kVoltageGroup, point.point.voltageStep)},
        {"current_step", StepText(Calib::kCurrentGroup, point.point.currentStep)},
        {"pf", StepText(Calib::kAngleGroup, point.point.angle)},
        {"source_volts", point.source.phaseVolts},
        {"source_amps", point.source.amps}};
    // "judged" is the two-element array [first, last]; "ok" uses the same rows.
    return {{"point", p},
            {"rows", rows},
            {"judged", {judged.first, judged.last}},
            {"ok", AllOk(tick, judged)}};
}

std::string WrittenText(Calib::RunMode mode, const Calib::WriteBlock& write,
                        std::span<const int> before)
{
    std::ostringstream out;
    // write.regs[0] is the key word; the data follows.
    if (mode == Calib::RunMode::Gain) {
        for (int row = 1; row <= kQuantities; ++row) {
            // Coefficient k sits at regs[k + 1], after the key word. For example, row 4 has k = 10
            // and is printed from regs[11]. Rows without a coefficient, or whose coefficient lies
            // past the end of the block, are skipped.
            const int k = kGainOfRow[row - 1];
            if (k < 0 || static_cast<std::size_t>(k) + 1 >= write.regs.size())
                continue;
            out << 'c' << k << ' ' << kQuantityRows[static_cast<std::size_t>(row - 1)].label << ' ';
            // The "before -> " part appears only when `before` is long enough to hold index k;
            // otherwise only the written value is printed.
            if (static_cast<std::size_t>(k) < before.size())
                out << before[static_cast<std::size_t>(k)] << " -> ";
            out << write.regs[static_cast<std::size_t>(k) + 1] << '\n';
        }
        return out.str();
    }
    // regs[1] to regs[6] are printed signed as Xa to Yc. A shorter block prints fewer factors, and
    // words beyond the sixth are not printed.
    for (std::size_t i = 1; i < write.regs.size() && i <= std::size(kPhaseFactorNames); ++i)
        out << kPhaseFactorNames[i - 1] << ' ' << Signed16(write.regs[i]) << '\n';
    return out.str();
}

nlohmann::ordered_json WrittenJson(Calib::RunMode mode, const Calib::WriteBlock& write,
                                   std::span<const int> before)
{
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    if (mode == Calib::RunMode::Gain) {
        for (int row = 1; row <= kQuantities; ++row) {
            const int k = kGainOfRow[row - 1];
            if (k < 0 || static_cast<std::size_t>(k) + 1 >= write.regs.size())
                continue;
            nlohmann::ordered_json v = {
                {"name", "c" + std::to_string(k)},
                {"quantity", kQuantityRows[static_cast<std::size_t>(row - 1)].label}};
            if (static_cast<std::size_t>(k) < before.size())
                v["before"] = before[static_cast<std::size_t>(k)];
            v["after"] = write.regs[static_cast<std::size_t>(k) + 1];
            values.push_back(v);
        }
    } else {
        for (std::size_t i = 1; i < write.regs.size() && i <= std::size(kPhaseFactorNames); ++i)
            values.push_back(
                {{"name", kPhaseFactorNames[i - 1]}, {"value", Signed16(write.regs[i])}});
    }
    // The raw start address and every register, key word included, are given alongside the decoded
    // values.
    return {{"start", write.start}, {"registers", write.regs}, {"values", values}};
}

} // namespace FactoryOutput
