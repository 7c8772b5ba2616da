#pragma once

// Flags and kinds shared by the table grid and its cells.

// Cell state flags. The grid keeps the focus flag on its focus cell and the
// selected flag on its selected cell; the forms set only the read-only flag.
inline constexpr unsigned GVIS_FOCUSED = 0x01;
inline constexpr unsigned GVIS_SELECTED = 0x02;
inline constexpr unsigned GVIS_READONLY = 0x08;

// Text format flags of a cell. The bit values are those of the classic desktop
// text-drawing flags, so formats written as numbers elsewhere keep their meaning.
// Horizontal: left (0), centre or right; vertical: top (0), centre or bottom.
inline constexpr unsigned GRID_FMT_LEFT = 0x0000;
inline constexpr unsigned GRID_FMT_CENTER = 0x0001;
inline constexpr unsigned GRID_FMT_RIGHT = 0x0002;
inline constexpr unsigned GRID_FMT_TOP = 0x0000;
inline constexpr unsigned GRID_FMT_VCENTER = 0x0004;
inline constexpr unsigned GRID_FMT_BOTTOM = 0x0008;
inline constexpr unsigned GRID_FMT_SINGLELINE = 0x0020;
inline constexpr unsigned GRID_FMT_NOPREFIX = 0x0800;
inline constexpr unsigned GRID_FMT_END_ELLIPSIS = 0x8000;

// The format of every new cell: one line, vertically centred, left aligned,
// '&' shown as is, cut with "..." when too long.
inline constexpr unsigned GRID_FMT_DEFAULT = GRID_FMT_SINGLELINE | GRID_FMT_VCENTER |
                                             GRID_FMT_LEFT | GRID_FMT_NOPREFIX |
                                             GRID_FMT_END_ELLIPSIS;

// The header row format of the settings forms: centred single line.
inline constexpr unsigned GRID_FMT_HEADER =
    GRID_FMT_CENTER | GRID_FMT_VCENTER | GRID_FMT_SINGLELINE;

// The cell classes a grid cell can be turned into with CGridCtrl::SetCellType.
enum class GridCellType
{
    Plain,   // CGridCell: single-line text editor
    Numeric, // CGridCellNumeric: editor accepts the digits 0-9 only
    Combo,   // CGridCellCombo: option list, combo box editor
};
