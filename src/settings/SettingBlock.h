#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A block of meter parameters that a settings form reads, shows, validates and writes.
//
// The form is wiring only: it builds its grid from Layout(), puts Decode()'s values into the
// "Initial value" cells (a text, or a list position given to SetCurSel), collects the
// "Setting value" cells into FieldValues (the cell text, or GetCurSel of a combo) and hands
// them to Validate(), which answers with the one write to send or the first refusal to show.
// krv68ctl drives the same functions through SettingKeys.h.

// A message box the form shows instead of writing.
struct Refusal
{
    enum Icon
    {
        Exclamation,
        Stop,
        Information
    };
    std::string text;
    std::string caption;
    Icon icon = Exclamation;
};

// "Communication failed!" ("Warning", stop icon): a read that got no valid reply.
Refusal CommFailedRefusal();

// One function-16 write: values[i] goes to register start + i, each 0 to 65535.
struct RegisterWrite
{
    int start = 0;
    std::vector<int> values;
    int Count() const { return static_cast<int>(values.size()); }
};

// What Validate() decided.
struct SetOutcome
{
    enum Status
    {
        Write,    // send `write`, then read the block back
        Refused,  // show `refusal`; send nothing
        NeedsRead // the input is valid, but the write carries registers the form holds no
                  // value for: read the block (a failed read stops the Set with
                  // CommFailedRefusal()), then validate again with that read
    };
    Status status = Refused;
    Refusal refusal;
    RegisterWrite write;
};

// Kind of a grid cell that a form sets up.
enum class CellKind
{
    Text,    // plain edit
    Numeric, // digits-only edit
    Combo    // drop-down list; the value is its list position
};

// One operator setting: where it sits in the grid and how it is edited.
struct SettingField
{
    std::string key;                  // krv68ctl key, stable across releases
    int row = 0;                      // grid row
    int initialColumn = 0;            // "Initial value" cell: the meter's value (read-only)
    int settingColumn = 0;            // "Setting value" cell: what the operator edits
    CellKind kind = CellKind::Text;   // of the setting cell (and of the initial cell,
                                      // which is a combo too for a combo field)
    std::vector<std::string> options; // combo list, in list order
    std::vector<std::string> aliases; // extra krv68ctl names for the options, same order
    int defaultPos = 0;               // combo: default list position of the setting cell
    std::string defaultText;          // text cells: default setting text
};

// A fixed text put into a body cell at set-up (the alarm grid's second header line).
struct StaticCell
{
    int row = 0;
    int column = 0;
    std::string text;
    CellKind kind = CellKind::Text;
};

// One cell of a grid.
struct CellPosition
{
    int row = 0;
    int column = 0;
};

// Everything a form needs to build one grid.
struct GridLayout
{
    std::string title;                  // group-box caption ("" when the grid has none)
    std::vector<std::string> headers;   // row 0, column by column (column 0 included)
    std::vector<std::string> rowLabels; // column 0 of rows 1, 2, ...
    std::vector<int> readOnlyColumns;   // read-only in every body row
    int firstColumnWidth = 0;           // pixels for column 0 before FillWindow; 0 = no change
    std::vector<StaticCell> staticCells;
    // Read-only single cells, besides the read-only columns.
    std::vector<CellPosition> readOnlyCells;
    std::vector<SettingField> fields; // in validation order

    int RowCount() const { return static_cast<int>(rowLabels.size()) + 1; }
    int ColumnCount() const { return static_cast<int>(headers.size()); }
};

// The value of one field: `text` for text and numeric cells, `pos` (a list position as
// SetCurSel takes it and GetCurSel gives it, possibly −1 or outside the list) for combos.
struct FieldValue
{
    std::string text;
    int pos = -1;
};
using FieldValues = std::vector<FieldValue>;

// The text a combo cell shows for a position: the option, "" for −1, kOutOfListText otherwise.
inline constexpr const char* kOutOfListText = "数据有误";
std::string ComboText(const std::vector<std::string>& options, int pos);

// Button captions of the settings forms.
inline constexpr const char* kReadButtonText = "Read";
inline constexpr const char* kSetButtonText = "Set";

class SettingBlock
{
public:
    virtual ~SettingBlock() = default;

    virtual int Start() const = 0; // first register
    virtual int Count() const = 0; // registers read and written as one block
    virtual const GridLayout& Layout() const = 0;

    // The fields' values decoded from a read of the block (regs[0] is register Start(); only
    // the low 16 bits of each are used). Empty when regs holds fewer than Count() values.
    virtual FieldValues Decode(std::span<const int> regs) const = 0;

    // Checks `in` (one FieldValue per field of Layout(), in that order; a missing one counts as
    // an empty text or position −1) in the block's fixed order and returns the write or the
    // first refusal. lastRead is the last successful read of this block in the form (empty
    // when there is none); only blocks that write registers they do not show use it.
    virtual SetOutcome Validate(const FieldValues& in, std::span<const int> lastRead) const = 0;

    // The settings a freshly opened form shows.
    FieldValues Defaults() const;

protected:
    // in[i], or an empty value (text "", position −1) when `in` is too short.
    static const FieldValue& ValueAt(const FieldValues& in, int i);
    // A refusal with the caption "Warning".
    static SetOutcome Refuse(std::string text, Refusal::Icon icon = Refusal::Exclamation);
    // The refusal for a combo whose position is −1 or outside its list: such a position has no
    // register value, and writing it would put 0xFFFF or an unknown code into the meter.
    static SetOutcome RefuseChoice(const std::string& label);
    // The operator's text read whole as a whole number or a real, with the field's own unit
    // (as the form shows it: "V", "s") allowed after it: the value in *value, or the refusal
    // ("\"12abc\" is not a number!", "Please enter a number!", "\"5.9\" is not a whole
    // number!") and *value untouched.
    static std::optional<SetOutcome> ReadWhole(const std::string& text, std::string_view unit,
                                               long long* value);
    static std::optional<SetOutcome> ReadReal(const std::string& text, std::string_view unit,
                                              double* value);
    static bool InList(const SettingField& field, int pos);
    static SetOutcome WriteOf(int start, std::vector<int> values);
};
