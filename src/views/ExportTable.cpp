/*
 * Rewrites a grid of cell texts for export. SplitNumberAndUnit recognises values such as
 * "230.00V". NumbersWithUnitsInHeaders groups those values by column and moves a column's single
 * unit into the header above it; otherwise the unit goes into the label on the value's left.
 * Decisions are read from the input grid and written to a copy, so a label changed earlier does
 * not affect later decisions.
 */
#include "ExportTable.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>

namespace {

// Only space and tab count as blanks; Trim keeps other whitespace, such as a line break.
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // At least one non-blank exists here, so find_last_not_of finds one. For "  ab " the first is
    // 2 and the last is 3, giving a length of 2.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A cell that holds a text of its own, one a unit can be added to.
bool IsLabel(const std::string& text)
{
    // Numbers with a unit, and texts starting with a digit ("3P4W", a time), are not labels, so no
    // unit is ever appended to them.
    std::string number, unit;
    return !Trim(text).empty() && !SplitNumberAndUnit(text, &number, &unit) &&
           !IsDigit(Trim(text).front());
}

std::string WithUnit(const std::string& label, const std::string& unit)
{
    // A label that already is the unit, or already carries "(unit)", is returned unchanged. A
    // header "kWh" over kWh values stays "kWh".
    if (Trim(label) == unit || label.find("(" + unit + ")") != std::string::npos)
        return label;
    std::string_view base = Trim(label);
    std::string colon;
    // A trailing colon moves after the unit, so "Ia:" gives "Ia (A):". A lone ":" is too short for
    // this and gives ": (A)".
    if (base.size() > 1 && base.back() == ':') {
        base.remove_suffix(1);
        colon = ":";
    }
    return std::string(base) + " (" + unit + ")" + colon;
}

struct Split
{
    std::size_t row, col;
    std::string number, unit;
};

} // namespace

bool SplitNumberAndUnit(std::string_view text, std::string* number, std::string* unit)
{
    text = Trim(text);
    std::size_t i = 0;
    // The text must be a sign, then at least one digit, then optionally a point followed by at
    // least one digit. "1." and ".5" are both rejected.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i == intStart)
        return false;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == fracStart)
            return false;
    }
    // The trimmed rest must be non-empty, so a bare number such as "42" is not split and stays as
    // shown.
    const std::string_view rest = Trim(text.substr(i));
    if (rest.empty())
        return false;
    // A unit is one word: "1st Voltage" is a label, not 1 "st Voltage".
    for (char c : rest)
        if (IsDigit(c) || c == '.' || c == ',' || c == ':' || c == '-' || c == '/' || c == ' ' ||
            c == '\t')
            return false;
    *number = std::string(text.substr(0, i));
    *unit = std::string(rest);
    return true;
}

GridTexts NumbersWithUnitsInHeaders(const GridTexts& grid)
{
    // The first pass records every cell that splits, the set of units per column, and the row of
    // the first value in each column. try_emplace keeps the topmost row, since rows are visited
    // top down.
    std::vector<Split> splits;
    std::map<std::size_t, std::set<std::string>> unitsOfColumn;
    std::map<std::size_t, std::size_t> firstRowOfColumn;
    for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            Split s{r, c, {}, {}};
            if (!SplitNumberAndUnit(grid[r][c], &s.number, &s.unit))
                continue;
            unitsOfColumn[c].insert(s.unit);
            firstRowOfColumn.try_emplace(c, r);
            splits.push_back(std::move(s));
        }

    GridTexts out = grid;
    const auto cellAt = [&](std::size_t r, std::size_t c) -> std::string* {
        // Rows may be ragged. A row too short for the column gives null, which headerOf passes
        // over.
        return c < out[r].size() ? &out[r][c] : nullptr;
    };
    // The column's header: the nearest non-empty text above its first value.
    const auto headerOf = [&](std::size_t col) -> std::optional<std::size_t> {
        // r-- > 0 walks upward from the row just above the first value to row 0. The first
        // non-empty cell decides: a label becomes the header, and anything else means the column
        // has no header.
        for (std::size_t r = firstRowOfColumn[col]; r-- > 0;) {
            const std::string* cell = cellAt(r, col);
            if (cell && !Trim(*cell).empty())
                return IsLabel(grid[r][col]) ? std::optional(r) : std::nullopt;
        }
        return std::nullopt;
    };
    std::set<std::size_t> headed;
    for (const auto& [col, units] : unitsOfColumn) {
        const std::optional<std::size_t> header = headerOf(col);
        // A column with mixed units (say "V" and "kV"), or with no label above it, is left to the
        // per-value rule below.
        if (units.size() != 1 || !header)
            continue;
        *cellAt(*header, col) = WithUnit(grid[*header][col], *units.begin());
        headed.insert(col);
    }
    for (const Split& s : splits) {
        if (headed.count(s.col)) {
            out[s.row][s.col] = s.number;
            continue;
        }
        // Without a header, the unit goes to the left neighbour, but only when that cell is a
        // label; otherwise the number keeps its unit.
        if (s.col == 0 || !IsLabel(grid[s.row][s.col - 1]))
            continue; // nowhere to put the unit: the value stays as shown
        out[s.row][s.col - 1] = WithUnit(grid[s.row][s.col - 1], s.unit);
        out[s.row][s.col] = s.number;
    }
    return out;
}
