/*
 * Turns a list of polled meters into Prometheus text exposition. Three link metrics come first,
 * one sample per meter each. Then each family in kFamilies is filled by scanning kSources for rows
 * of that family across every meter, looking up the decoded value and scaling it to base units. A
 * family whose quantities no meter has is left out whole, header included.
 */
#include "MetricsExposition.h"

#include <charconv>
#include <cmath>
#include <map>

namespace MetricsExposition {

namespace {

// One metric family, with the name, type and help text written in its HELP and TYPE lines.
struct Family
{
    const char* name;
    const char* type; // "gauge" or "counter"
    const char* help;
};

// Where a quantity of a block goes: its family, its phase label ("" for none) and the factor
// to base units.
struct Source
{
    const char* block;
    const char* quantity;
    const char* family;
    const char* phase;
    double scale;
};

// The order of this table sets the order in which measurement families appear in the output.
const Family kFamilies[] = {
    {"krv68_voltage_volts", "gauge", "Phase-to-neutral voltage."},
    {"krv68_line_voltage_volts", "gauge", "Phase-to-phase voltage."},
    {"krv68_current_amperes", "gauge", "Phase current; phase=\"n\" the neutral."},
    {"krv68_current_unbalance_ratio", "gauge", "Current unbalance (0.1 is 10 %)."},
    {"krv68_frequency_hertz", "gauge", "Line frequency."},
    {"krv68_active_power_watts", "gauge", "Active power; phase=\"total\" all three."},
    {"krv68_reactive_power_vars", "gauge", "Reactive power; phase=\"total\" all three."},
    {"krv68_apparent_power_volt_amperes", "gauge", "Apparent power; phase=\"total\" all three."},
    {"krv68_power_factor_ratio", "gauge", "Power factor; phase=\"total\" all three."},
    {"krv68_energy_import_joules_total", "counter", "Active energy imported (1 Wh is 3600 J)."},
    {"krv68_energy_export_joules_total", "counter", "Active energy exported (1 Wh is 3600 J)."},
};

// Each row maps a quantity to a family and a phase label. Several rows share one family, and each
// gives one sample per meter that has the quantity.
const Source kSources[] = {
    {"measure", "Va", "krv68_voltage_volts", "a", 1},
    {"measure", "Vb", "krv68_voltage_volts", "b", 1},
    {"measure", "Vc", "krv68_voltage_volts", "c", 1},
    {"measure", "Vab", "krv68_line_voltage_volts", "ab", 1},
    {"measure", "Vbc", "krv68_line_voltage_volts", "bc", 1},
    {"measure", "Vca", "krv68_line_voltage_volts", "ca", 1},
    {"measure", "Ia", "krv68_current_amperes", "a", 1},
    {"measure", "Ib", "krv68_current_amperes", "b", 1},
    {"measure", "Ic", "krv68_current_amperes", "c", 1},
    {"measure", "Io", "krv68_current_amperes", "n", 1},
    {"measure", "Iunbal", "krv68_current_unbalance_ratio", "", 0.01},
    {"measure", "F", "krv68_frequency_hertz", "", 1},
    {"measure", "Pa", "krv68_active_power_watts", "a", 1},
    {"measure", "Pb", "krv68_active_power_watts", "b", 1},
    {"measure", "Pc", "krv68_active_power_watts", "c", 1},
    {"measure", "Ptot", "krv68_active_power_watts", "total", 1},
    {"measure", "Qa", "krv68_reactive_power_vars", "a", 1},
    {"measure", "Qb", "krv68_reactive_power_vars", "b", 1},
    {"measure", "Qc", "krv68_reactive_power_vars", "c", 1},
    {"measure", "Qtot", "krv68_reactive_power_vars", "total", 1},
    {"measure", "Sa", "krv68_apparent_power_volt_amperes", "a", 1},
    {"measure", "Sb", "krv68_apparent_power_volt_amperes", "b", 1},
    {"measure", "Sc", "krv68_apparent_power_volt_amperes", "c", 1},
    {"measure", "Stot", "krv68_apparent_power_volt_amperes", "total", 1},
    {"measure", "PFa", "krv68_power_factor_ratio", "a", 1},
    {"measure", "PFb", "krv68_power_factor_ratio", "b", 1},
    {"measure", "PFc", "krv68_power_factor_ratio", "c", 1},
    {"measure", "PFtot", "krv68_power_factor_ratio", "total", 1},
    // kWh to joules: Prometheus names energy in its base unit, and its checker refuses hours.
    {"energy", "EPimp", "krv68_energy_import_joules_total", "", 3.6e6},
    {"energy", "EPexp", "krv68_energy_export_joules_total", "", 3.6e6},
};

std::string Number(double value)
{
    // Prometheus text spells these values NaN, +Inf and -Inf.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // The shortest text that reads back as the same double: 230.15, not 230.15000000000001.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

void Header(std::string& out, const char* name, const char* type, const char* help)
{
    out += std::string("# HELP ") + name + ' ' + help + '\n';
    out += std::string("# TYPE ") + name + ' ' + type + '\n';
}

// Address 3 with phase "a" gives {meter="3",phase="a"}, and an empty phase gives {meter="3"}.
std::string Labels(int address, const char* phase)
{
    std::string labels = "{meter=\"" + std::to_string(address) + '"';
    if (*phase != '\0')
        labels += std::string(",phase=\"") + phase + '"';
    return labels + '}';
}

// Returns the first value with that name in the named block. It returns nullptr when the meter
// lacks either the block or the quantity, so the caller simply skips it.
const DecodedValue* FindValue(const MeterBoard::Meter& meter, const char* block,
                              const char* quantity)
{
    const auto it = meter.blocks.find(block);
    if (it == meter.blocks.end())
        return nullptr;
    for (const DecodedValue& v : it->second.values)
        if (v.name == quantity)
            return &v;
    return nullptr;
}

} // namespace

std::string Text(const std::vector<MeterBoard::Meter>& meters)
{
    std::string out;
    // The link metrics get their headers even when there are no meters, unlike the measurement
    // families below.
    Header(out, "krv68_up", "gauge", "1 when the meter answered its latest poll, else 0.");
    for (const MeterBoard::Meter& m : meters)
        out += "krv68_up" + Labels(m.address, "") + ' ' + (m.online ? "1" : "0") + '\n';
    Header(out, "krv68_link_readings_total", "counter", "Polls the meter answered.");
    for (const MeterBoard::Meter& m : meters)
        out += "krv68_link_readings_total" + Labels(m.address, "") + ' ' +
               std::to_string(m.readings) + '\n';
    Header(out, "krv68_link_failures_total", "counter",
           "Polls the meter did not answer, or answered wrongly.");
    for (const MeterBoard::Meter& m : meters)
        out += "krv68_link_failures_total" + Labels(m.address, "") + ' ' +
               std::to_string(m.failures) + '\n';
    // The family is the outer loop and the meters are inner, so every sample of a family follows
    // its one header, as the exposition format needs.
    for (const Family& family : kFamilies) {
        std::string samples;
        for (const MeterBoard::Meter& m : meters)
            for (const Source& source : kSources) {
                if (std::string_view(source.family) != family.name)
                    continue;
                // The decoded value is scaled to base units. An Iunbal of 12.5 becomes 0.125, and
                // an EPimp of 2.5 kWh becomes 9000000 joules.
                if (const DecodedValue* v = FindValue(m, source.block, source.quantity))
                    samples += std::string(family.name) + Labels(m.address, source.phase) + ' ' +
                               Number(v->value * source.scale) + '\n';
            }
        // No HELP or TYPE line is written for a family that has no samples.
        if (samples.empty())
            continue;
        Header(out, family.name, family.type, family.help);
        out += samples;
    }
    return out;
}

} // namespace MetricsExposition
