/*
 * Maps the dialog's ten dead-zone rows to meter registers, and converts between a register read,
 * the grid texts and a keyed write. kRows is the one table, in dialog order, that the layout, the
 * register lookup, the texts and the write all index. Each row's reg minus kDeadZoneStart is its
 * slot in the register block, which is how row order and register order can differ. DeadZoneTexts
 * formats a read, and DeadZoneWrite checks the typed values and lays them out in register order
 * behind the key word.
 */
#include "DeadZoneCodec.h"

#include "factory/FactoryOutcome.h"
#include "factory/FactoryWrite.h"

namespace {

// A key starting with 'v' marks a voltage row, in 0.01 V. All other rows are in mA, and
// DeadZoneWrite lets only those carry an "mA" suffix.
struct DeadZoneRow
{
    const char* key;
    const char* label;
    const char* defaultText;
    int reg;
};

// The order of this table is the order of dialog rows 1-10, not register order.
constexpr DeadZoneRow kRows[kDeadZoneCount] = {
    {"va", "A相电压(0.01V)", "100", 1026},     {"vb", "B相电压(0.01V)", "100", 1027},
    {"vc", "C相电压(0.01V)", "100", 1028},     {"ia", "A相电流(mA)", "10", 1029},
    {"ib", "B相电流(mA)", "10", 1030},         {"ic", "C相电流(mA)", "10", 1031},
    {"io", "零序电流(mA)", "30", 1032},        {"ea", "A相电流电能死区(mA)", "50", 1023},
    {"eb", "B相电流电能死区(mA)", "50", 1024}, {"ec", "C相电流电能死区(mA)", "50", 1025},
};

// Column 0 is made this wide before the grid is stretched, so the longest row name fits.
constexpr int kLabelColumnWidth = 170;

} // namespace

const GridLayout& DeadZoneLayout()
{
    // The lambda runs once, on first call, and later calls return the same layout.
    static const GridLayout layout = [] {
        GridLayout l;
        l.headers = {"项目", "当前值", "设定值"};
        for (const DeadZoneRow& row : kRows)
            l.rowLabels.push_back(row.label);
        l.readOnlyColumns = {1};
        l.firstColumnWidth = kLabelColumnWidth;
        // Gives each row one numeric field, which starts from that row's default text.
        for (int row = 1; row <= kDeadZoneCount; ++row) {
            const DeadZoneRow& r = kRows[row - 1];
            l.fields.push_back({r.key, row, 1, 2, CellKind::Numeric, {}, {}, 0, r.defaultText});
        }
        return l;
    }();
    return layout;
}

int DeadZoneRegister(int row)
{
    // Gives 0 for a row outside 1-10, for example the header row 0.
    return row >= 1 && row <= kDeadZoneCount ? kRows[row - 1].reg : 0;
}

std::vector<std::string> DeadZoneTexts(std::span<const int> regs)
{
    // An empty result makes the dialog's upload loop change no cell.
    if (regs.size() < kDeadZoneCount)
        return {};
    std::vector<std::string> texts;
    for (const DeadZoneRow& row : kRows)
        texts.push_back(
            std::to_string(regs[static_cast<std::size_t>(row.reg - kDeadZoneStart)] & 0xFFFF));
    return texts;
}

SetOutcome DeadZoneWrite(const std::vector<std::string>& settings, WholeNumber::Language language)
{
    // Slots are in register order, so data[0] is register 1023.
    std::vector<int> data(kDeadZoneCount, 0);
    for (int row = 0; row < kDeadZoneCount; ++row) {
        const std::string text =
            row < static_cast<int>(settings.size()) ? settings[static_cast<std::size_t>(row)] : "";
        // Voltage rows accept no unit suffix.
        const bool milliamps = kRows[row].key[0] != 'v';
        const WholeNumber::Reading r =
            WholeNumber::Read(text, WholeNumber::Shape::Whole, milliamps ? "mA" : "");
        if (!r.Ok())
            return FactoryNumberRefusal(r, text, language);
        const long long value = r.whole;
        if (value < 0 || value > kDeadZoneMax)
            return FactoryRefuse("死区值必须在0~65535之间!");
        // For example, row 8 ("ea", register 1023) fills data[0]. After the key word is put in
        // front, that value sits at wire position 1.
        data[static_cast<std::size_t>(kRows[row].reg - kDeadZoneStart)] = static_cast<int>(value);
    }
    // The write carries 11 values from 1023: the key word 52, then the ten data values.
    return WriteOutcome(kDeadZoneStart, WithWriteKey(data));
}
