// krv68ctl factory info, set-serial, config, energy-preset, deadzones, set-deadzones, restore
// and clear: the factory settings form, the dead-zone dialog and the workbench's one-shot
// commands. Keyed writes are read back and compared; every other write is confirmed by the
// meter's echo.

#include "CommandSupport.h"
#include "FactoryCommands.h"
#include "factory/CalibrationRun.h"
#include "factory/DeadZoneCodec.h"
#include "factory/FactoryOutcome.h"
#include "settings/EnergyPresetCodec.h"
#include "settings/MeterInfoCodec.h"
#include "settings/SystemConfigCodec.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <thread>

namespace {

// The order matters: keys[i] is paired with EnergyCounterTexts' i-th text and with the i-th text
// sent to EnergyPresetWrite.
constexpr const char* kEnergyKeys[kEnergyRows] = {"imp", "exp", "imp-var", "exp-var"};

struct MeterInfo
{
    // Two 16-bit registers joined as in ReadSerial.
    std::uint32_t serial = 0;
    std::string software;
    std::string hardware;
    SystemConfig config;
};

bool ReadInfo(MeterLink& link, MeterInfo& info)
{
    std::vector<int> serial, software, hardware, config;
    // `||` short-circuits, so a failed read sends none of the later ones and nothing is printed.
    if (!link.ReadRegisters(kSerialStart, kSerialCount, serial) ||
        !link.ReadRegisters(kSoftwareVersionRegister, 1, software) ||
        !link.ReadRegisters(kHardwareVersionRegister, 1, hardware) ||
        !link.ReadRegisters(kSystemConfigStart, kSystemConfigCount, config))
        return false;
    // Word 1 is the high half and word 0 the low half of the 32-bit serial.
    info.serial = static_cast<std::uint32_t>(serial[1] & 0xFFFF) << 16 |
                  static_cast<std::uint32_t>(serial[0] & 0xFFFF);
    info.software = VersionText(software[0]);
    info.hardware = VersionText(hardware[0]);
    // A config block that does not decode gives the default SystemConfig instead of a failure.
    info.config = DecodeSystemConfig(config).value_or(SystemConfig{});
    return true;
}

int PrintInfo(MeterLink& link, const GlobalOptions& options, const Streams& io)
{
    MeterInfo info;
    if (!ReadInfo(link, info))
        return LinkFailed(link, io);
    // `& 1` keeps the index at 0 or 1 whatever the class field holds.
    const std::string current = kCurrentClassTexts[info.config.currentClass & 1];
    if (options.json) {
        PrintJson(io, {{"device", options.link.address},
                       {"serial", info.serial},
                       {"software", info.software},
                       {"hardware", info.hardware},
                       {"current", current},
                       {"relay", info.config.relay}});
    } else {
        io.out << "serial=" << info.serial << "\nsoftware=" << info.software
               << "\nhardware=" << info.hardware << "\ncurrent=" << current
               << "\nrelay=" << (info.config.relay ? "on" : "off") << '\n'
               << std::flush;
    }
    return kExitOk;
}

// A keyed write, then the block read back and compared with what was sent.
int WriteKeyed(MeterLink& link, const RegisterWrite& write, const Streams& io)
{
    // A failed write is reported through the link's failure, without a read-back.
    if (!link.WriteRegisters(write.start, write.values))
        return LinkFailed(link, io);
    std::vector<int> back;
    // The read-back starts at the written start but takes one register fewer than the write sent;
    // KeyedWriteConfirmed compares the two.
    if (!link.ReadRegisters(write.start, write.Count() - 1, back))
        return Fail(io, kExitFailed,
                    "written, but the read-back failed: " + link.Failure().message);
    if (!KeyedWriteConfirmed(write, back))
        return Fail(io, kExitFailed, WriteFailedRefusal().text + " the meter holds other values");
    return kExitOk;
}

// key=value arguments by key; the refusal for a malformed, unknown or repeated one.
std::optional<std::string> ReadAssignments(const std::vector<std::string>& assignments,
                                           const std::vector<std::string>& keys,
                                           std::map<std::string, std::string>& out)
{
    // The key list for messages: keys {"a", "b"} give "a, b".
    std::string known;
    for (const std::string& k : keys)
        known += (known.empty() ? "" : ", ") + k;
    for (const std::string& a : assignments) {
        // The split is at the first '=', so "imp=1=2" gives key "imp" and value "1=2".
        const std::size_t eq = a.find('=');
        if (eq == std::string::npos)
            return "'" + a + "' is not key=value (keys: " + known + ")";
        const std::string key = a.substr(0, eq);
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            return "unknown key '" + key + "' (keys: " + known + ")";
        // emplace keeps the first value of a key, and a second one refuses the whole list.
        if (!out.emplace(key, a.substr(eq + 1)).second)
            return "'" + key + "' is given twice";
    }
    return std::nullopt;
}

bool ReadOnOff(const std::string& text, bool& on)
{
    // Only these four exact texts are accepted; "On" or "yes" are refused and leave `on`
    // untouched.
    if (text == "on" || text == "1")
        on = true;
    else if (text == "off" || text == "0")
        on = false;
    else
        return false;
    return true;
}

// The dead-zone key of a row, or of a row number "1" ... "10".
std::string DeadZoneKey(const std::string& key)
{
    const auto& fields = DeadZoneLayout().fields;
    // Row numbers start at 1: "3" becomes the third field's key. Any other text, including an
    // unknown key, comes back unchanged for ReadAssignments to judge.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (key == std::to_string(i + 1))
            return fields[i].key;
    return key;
}

int PrintDeadZones(MeterLink& link, const GlobalOptions& options, const Streams& io)
{
    std::vector<int> regs;
    if (!link.ReadRegisters(kDeadZoneStart, kDeadZoneCount, regs))
        return LinkFailed(link, io);
    const std::vector<std::string> texts = DeadZoneTexts(regs);
    const auto& fields = DeadZoneLayout().fields;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // Rows are printed up to the shorter of the layout and the decoded texts.
    for (std::size_t i = 0; i < fields.size() && i < texts.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (options.json)
            rows.push_back({{"row", row},
                            {"key", fields[i].key},
                            {"item", DeadZoneLayout().rowLabels[i]},
                            {"register", DeadZoneRegister(row)},
                            {"value", std::stoi(texts[i])}});
        else
            io.out << fields[i].key << '=' << texts[i] << '\n';
    }
    // The JSON is printed once, after every row is collected; text lines are flushed once at the
    // end.
    if (options.json)
        PrintJson(io, {{"device", options.link.address}, {"deadzones", rows}});
    io.out << std::flush;
    return kExitOk;
}

} // namespace

int RunFactoryInfo(const GlobalOptions& options, const Streams& io)
{
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    return PrintInfo(*link, options, io);
}

int RunFactorySetSerial(const GlobalOptions& options, const std::string& serial, const Streams& io)
{
    // The serial text is judged before the link is opened, so a bad one sends nothing.
    const SetOutcome outcome = SerialWrite(serial, WholeNumber::Language::English);
    if (outcome.status != SetOutcome::Write)
        return Fail(io, kExitRefused, outcome.refusal.text);
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    // After a confirmed keyed write, PrintInfo reads everything again, so the output shows what
    // the meter now holds.
    if ((code = WriteKeyed(*link, outcome.write, io)) != kExitOk)
        return code;
    return PrintInfo(*link, options, io);
}

int RunFactoryConfig(const GlobalOptions& options, const std::optional<std::string>& current,
                     const std::optional<std::string>& relay, const Streams& io)
{
    // At least one setting is needed, since the write always carries both.
    if (!current && !relay)
        return Fail(io, kExitRefused, "config needs --current 5A|1A and/or --relay on|off");
    int classPos = 0;
    if (current) {
        // This first SystemConfigWrite only judges the class position; its write is not sent, and
        // its relay argument has no effect on the result kept.
        classPos = CurrentClassPosition(*current);
        const SetOutcome refused = SystemConfigWrite(classPos, false);
        if (refused.status != SetOutcome::Write)
            return Fail(io, kExitRefused,
                        refused.refusal.text + " (--current takes 5A or 1A, not '" + *current +
                            "')");
    }
    bool relayOn = false;
    // The relay text is checked before the link is opened.
    if (relay && !ReadOnOff(*relay, relayOn))
        return Fail(io, kExitRefused, "--relay takes on or off, not '" + *relay + "'");

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    // The meter's config is read only when one setting is missing; given values always take
    // precedence over held ones.
    if (!current || !relay) {
        // The setting not given is written back as the meter holds it.
        std::vector<int> regs;
        if (!link->ReadRegisters(kSystemConfigStart, kSystemConfigCount, regs))
            return LinkFailed(*link, io);
        const SystemConfig held = DecodeSystemConfig(regs).value_or(SystemConfig{});
        if (!current)
            classPos = held.currentClass;
        if (!relay)
            relayOn = held.relay;
    }
    const SetOutcome outcome = SystemConfigWrite(classPos, relayOn);
    if ((code = WriteKeyed(*link, outcome.write, io)) != kExitOk)
        return code;
    return PrintInfo(*link, options, io);
}

int RunFactoryEnergyPreset(const GlobalOptions& options,
                           const std::vector<std::string>& assignments, const Streams& io)
{
    // The keys become both the allowed list for ReadAssignments and the order of the texts.
    const std::vector<std::string> keys(std::begin(kEnergyKeys), std::end(kEnergyKeys));
    std::map<std::string, std::string> given;
    if (auto error = ReadAssignments(assignments, keys, given))
        return Fail(io, kExitRefused, *error);
    std::vector<std::string> texts;
    for (const std::string& key : keys) {
        const auto it = given.find(key);
        // All four counters are required: a missing key refuses the whole preset before anything
        // is sent.
        if (it == given.end())
            return Fail(io, kExitRefused,
                        "energy-preset sets all four counters: give imp=, exp=, imp-var= and "
                        "exp-var= (kWh and kVarh)");
        texts.push_back(it->second);
    }
    // EnergyPresetWrite judges all four texts together, so one bad text refuses the preset.
    const SetOutcome outcome = EnergyPresetWrite(texts, WholeNumber::Language::English);
    if (outcome.status != SetOutcome::Write)
        return Fail(io, kExitRefused, outcome.refusal.text);

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    // Not a keyed write: it is confirmed by the echo, and the counters read afterwards are printed
    // but not compared with what was sent.
    if (!link->WriteRegisters(outcome.write.start, outcome.write.values))
        return LinkFailed(*link, io);
    std::vector<int> regs;
    if (!link->ReadRegisters(kEnergyCounterStart, kEnergyCounterCount, regs))
        return Fail(io, kExitFailed,
                    "written, but the read-back failed: " + link->Failure().message);
    const std::vector<std::string> counters = EnergyCounterTexts(regs);
    nlohmann::ordered_json json = {{"device", options.link.address}};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        if (options.json)
            json[keys[i]] = counters[i];
        else
            io.out << keys[i] << '=' << counters[i] << '\n';
    }
    if (options.json)
        PrintJson(io, json);
    io.out << std::flush;
    return kExitOk;
}

int RunFactoryDeadZones(const GlobalOptions& options, const Streams& io)
{
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    return PrintDeadZones(*link, options, io);
}

int RunFactorySetDeadZones(const GlobalOptions& options,
                           const std::vector<std::string>& assignments, const Streams& io)
{
    // Without this, an empty list would pass ReadAssignments and a write with no change would be
    // sent.
    if (assignments.empty())
        return Fail(io, kExitRefused, "set-deadzones needs at least one key=value");
    const auto& fields = DeadZoneLayout().fields;
    std::vector<std::string> keys;
    for (const SettingField& f : fields)
        keys.push_back(f.key);
    std::vector<std::string> named;
    // Row numbers are turned into keys before parsing: "3=5" becomes the third key followed by
    // "=5", since substr(eq) keeps the '='. A text without '=' is passed on as it is, so
    // ReadAssignments refuses it.
    for (const std::string& a : assignments) {
        const std::size_t eq = a.find('=');
        named.push_back(eq == std::string::npos ? a : DeadZoneKey(a.substr(0, eq)) + a.substr(eq));
    }
    std::map<std::string, std::string> given;
    // The row numbers are named in the refusal, since the key list it quotes names only keys.
    if (auto error = ReadAssignments(named, keys, given))
        return Fail(io, kExitRefused, *error + " or rows 1-10");
    // The lambda takes the texts by value and replaces, by field index, those the user gave; the
    // others are kept as passed. It needs one text per field.
    const auto settings = [&](std::vector<std::string> texts) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (const auto it = given.find(fields[i].key); it != given.end())
                texts[i] = it->second;
        return texts;
    };
    // The values given are judged before anything is sent; the others are the meter's.
    std::vector<std::string> trial;
    for (const SettingField& f : fields)
        trial.push_back(f.defaultText);
    // The given values are judged among the fields' default texts, so a bad value is refused
    // before the link opens.
    const SetOutcome checked = DeadZoneWrite(settings(trial), WholeNumber::Language::English);
    if (checked.status != SetOutcome::Write)
        return Fail(io, kExitRefused, checked.refusal.text);

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    std::vector<int> regs;
    if (!link->ReadRegisters(kDeadZoneStart, kDeadZoneCount, regs))
        return LinkFailed(*link, io);
    // The sent write places the given values over the texts the meter holds, so rows not named
    // keep their current values.
    const SetOutcome outcome = DeadZoneWrite(settings(DeadZoneTexts(regs)));
    if ((code = WriteKeyed(*link, outcome.write, io)) != kExitOk)
        return code;
    return PrintDeadZones(*link, options, io);
}

int RunFactoryRestore(const GlobalOptions& options, const std::string& what, bool yes,
                      const Streams& io)
{
    // One entry per restore kind: the name typed on the command line, the caption printed after it
    // and the block written.
    struct Restore
    {
        const char* name;
        const char* caption; // the workbench's button
        Calib::WriteBlock write;
    };
    const Restore restores[] = {
        {"gain", "系数恢复", Calib::DefaultGainWrite()},
        {"phase", "角度恢复", Calib::NeutralPhaseWrite()},
        {"user", "恢复用户系数", Calib::RestoreUserWrite()},
        {"defaults", "恢复默认系数", Calib::RestoreFactoryWrite()},
    };
    const auto it = std::find_if(std::begin(restores), std::end(restores),
                                 [&](const Restore& r) { return what == r.name; });
    if (it == std::end(restores))
        return Fail(io, kExitRefused,
                    "restore takes gain, phase, user or defaults, not '" + what + "'");
    // The two restores that reset user settings or records need --yes; gain and phase do not.
    if (what == "defaults" && !yes)
        return Fail(io, kExitRefused,
                    "restore defaults clears the energy and demand records and puts the user "
                    "parameters and the calibration back to their factory values: add --yes");
    if (what == "user" && !yes)
        return Fail(io, kExitRefused,
                    "restore user puts the user parameters (CT, address, baud rate, ...) back to "
                    "their defaults: add --yes");
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    std::vector<int> block;
    // As the workbench does: the coefficient block is read before the default gains go out.
    if (what == "gain" &&
        !link->ReadRegisters(Calib::kCoefficientBlock.start, Calib::kCoefficientBlock.count, block))
        return LinkFailed(*link, io);
    // One write per restore, confirmed by the meter's echo; nothing is read back afterwards.
    if (!link->WriteRegisters(it->write.start, it->write.regs))
        return LinkFailed(*link, io);
    // The JSON has the same shape as a run command's outcome, plus "restored".
    if (options.json)
        PrintJson(io, {{"device", options.link.address},
                       {"command", "restore " + what},
                       {"status", FactoryStatus(kExitOk)},
                       {"message", ""},
                       {"written", {{"start", it->write.start}, {"registers", it->write.regs}}},
                       {"rows", nlohmann::ordered_json::array()},
                       {"restored", what}});
    else
        io.out << "restored " << what << " (" << it->caption << ")\n" << std::flush;
    return kExitOk;
}

int RunFactoryClear(const GlobalOptions& options, bool yes, const Streams& io)
{
    // Refused before a link is opened when --yes is missing.
    if (!yes)
        return Fail(io, kExitRefused,
                    "clear wipes the energy counters and the demand records of the meter; this "
                    "cannot be undone: add --yes");
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    // Energy first, then demand 200 ms after it, as the workbench does (the meter finishes the
    // energy clear first); a clear the meter did not confirm stops the sequence.
    const Calib::WriteBlock energy = Calib::EnergyClearWrite();
    const Calib::WriteBlock demand = Calib::DemandClearWrite();
    // The gap is measured from before the energy write, so a slow reply uses up part of it: a
    // write that took 80 ms leaves the gap minus 80 ms of sleep, and none if it took longer than
    // the gap.
    const auto sent = std::chrono::steady_clock::now();
    if (!link->WriteRegisters(energy.start, energy.regs))
        return LinkFailed(*link, io);
    std::this_thread::sleep_until(sent + std::chrono::milliseconds(Calib::kClearGapMs));
    if (!link->WriteRegisters(demand.start, demand.regs))
        return LinkFailed(*link, io);
    // "written" lists both blocks in the order they were sent.
    if (options.json)
        PrintJson(io, {{"device", options.link.address},
                       {"command", "clear"},
                       {"status", FactoryStatus(kExitOk)},
                       {"message", Calib::kNoticeCleared.text},
                       {"written", nlohmann::ordered_json::array(
                                       {{{"start", energy.start}, {"registers", energy.regs}},
                                        {{"start", demand.start}, {"registers", demand.regs}}})},
                       {"rows", nlohmann::ordered_json::array()},
                       {"cleared", "energy and demand"}});
    else
        io.out << Calib::kNoticeCleared.text << '\n' << std::flush;
    return kExitOk;
}
