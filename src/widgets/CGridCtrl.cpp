/*
 * Cells are stored as owned objects, row by row, and a GridGeometry beside them holds sizes, fixed
 * counts and scroll offsets. Each structural change resizes both, then GeometryChanged refreshes
 * the scroll bars and repaints. The focus and selection positions live in members and are mirrored
 * in the cells' GVIS_FOCUSED and GVIS_SELECTED flags. In-place editing runs through
 * GridInPlaceEdit. Every change that moves or reshapes cells first ends an open edit, keeping its
 * text, so the editor never sits over a stale rectangle or a removed cell.
 */
#include "CGridCtrl.h"

#include "CGridCell.h"
#include "CGridCellCombo.h"
#include "CGridCellNumeric.h"
#include "GridInPlaceEdit.h"
#include "GridInputHandler.h"
#include "GridPaint.h"
#include "GridScrollBars.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
// Background of the three header default cells and of the scroll bar corner.
const QColor kHeaderFace(232, 232, 232);
constexpr int kRowPadding = 3; // beside the text margin, above and below
constexpr int kDefaultColumnChars = 10;

int DefaultIndex(bool fixedRow, bool fixedCol)
{
    // Ordinary cells map to 0, header column only to 1, header row only to 2, both to 3.
    return (fixedRow ? 2 : 0) + (fixedCol ? 1 : 0);
}

QRect ToQRect(const GridRect& r)
{
    return {r.x, r.y, r.w, r.h};
}
} // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase before painting, so paintEvent must cover every pixel, including the
    // scroll bar corner.
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted
    setMouseTracking(true);                // resize cursor over header edges
    for (int i = 0; i < 4; ++i) {
        m_defaultCells[i].SetTextClr(Qt::black);
        m_defaultCells[i].SetBackClr(i == DefaultIndex(false, false) ? QColor(Qt::white)
                                                                     : kHeaderFace);
    }
    m_scrollBars = new GridScrollBars(this);
    // An open editor sits at the old cell rectangle, so it is ended before the offsets change.
    connect(m_scrollBars, &GridScrollBars::scrolled, this, [this](int x, int y) {
        EndEditing(true);
        m_geometry.SetScroll(x, y);
        update();
    });
    m_edit = new GridInPlaceEdit(this);
    connect(m_edit, &GridInPlaceEdit::ended, this, &CGridCtrl::OnEditEnded);
    m_input = new GridInputHandler(*this); // filters the grid's own mouse, key and wheel events
}

CGridCtrl::~CGridCtrl()
{
    // Members are destroyed only after this body, so the cells still exist while the editor lets
    // go of them.
    m_edit->Abandon(); // before the cells go
}

// --- Size and structure -----------------------------------------------------------

int CGridCtrl::DefaultColumnWidth() const
{
    // With an average character width of 7, the default width is 70 + 8 + 1 = 79 pixels.
    return fontMetrics().averageCharWidth() * kDefaultColumnChars +
           2 * CGridCellBase::kTextMarginX + 1;
}

int CGridCtrl::DefaultRowHeight() const
{
    // With a font height of 16, the default height is 16 + 2 * (1 + 3) + 1 = 25 pixels.
    return fontMetrics().height() + 2 * (CGridCellBase::kTextMarginY + kRowPadding) + 1;
}

std::unique_ptr<CGridCellBase> CGridCtrl::NewCell() const
{
    auto cell = std::make_unique<CGridCell>();
    // New cells take the ordinary default cell's format, so changing that format affects only
    // cells created later.
    cell->SetFormat(m_defaultCells[DefaultIndex(false, false)].GetFormat());
    return cell;
}

bool CGridCtrl::SetRowCount(int count)
{
    if (count < 0)
        return false;
    // Shrinking can remove the cell being edited, so the edit ends before the resize.
    EndEditing(true);
    const int cols = GetColumnCount();
    const size_t oldRows = m_cells.size();
    // Shrinking destroys the cells of the removed rows. Growing adds empty rows, which the loop
    // fills with one cell per existing column.
    m_cells.resize(static_cast<size_t>(count));
    for (size_t r = oldRows; r < m_cells.size(); ++r) {
        m_cells[r].reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c)
            m_cells[r].push_back(NewCell());
    }
    m_geometry.SetRowCount(count, DefaultRowHeight());
    // The old focus cell is gone, so only the position is cleared; GetCell returns nullptr for it.
    if (m_focusRow >= count)
        SetFocusCell(-1, -1);
    if (m_selRow >= count)
        m_selRow = m_selCol = -1;
    GeometryChanged();
    return true;
}

bool CGridCtrl::SetColumnCount(int count)
{
    if (count < 0)
        return false;
    EndEditing(true);
    // Each row is resized to the same count, which keeps the table rectangular. New slots get
    // fresh cells.
    for (auto& row : m_cells) {
        const size_t oldCols = row.size();
        row.resize(static_cast<size_t>(count));
        for (size_t c = oldCols; c < row.size(); ++c)
            row[c] = NewCell();
    }
    m_geometry.SetColumnCount(count, DefaultColumnWidth());
    if (m_focusCol >= count)
        SetFocusCell(-1, -1);
    if (m_selCol >= count)
        m_selRow = m_selCol = -1;
    GeometryChanged();
    return true;
}

bool CGridCtrl::SetFixedRowCount(int count)
{
    if (count < 0)
        return false;
    EndEditing(true);
    // The grid grows first so that every header row exists as cells.
    if (count > GetRowCount())
        SetRowCount(count);
    m_geometry.SetFixedRowCount(count);
    // A focus cell that now lies in a header is cleared, because SetFocusCell refuses fixed cells.
    if (m_focusRow >= 0 && m_focusRow < count)
        SetFocusCell(-1, -1);
    GeometryChanged();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int count)
{
    if (count < 0)
        return false;
    EndEditing(true);
    if (count > GetColumnCount())
        SetColumnCount(count);
    m_geometry.SetFixedColumnCount(count);
    if (m_focusCol >= 0 && m_focusCol < count)
        SetFocusCell(-1, -1);
    GeometryChanged();
    return true;
}

int CGridCtrl::AppendColumn(const QString& heading, unsigned format)
{
    // Row 0 must exist to hold the heading.
    if (GetRowCount() == 0 && !SetRowCount(1))
        return -1;
    const int col = GetColumnCount();
    if (!SetColumnCount(col + 1))
        return -1;
    // The format goes to every cell of the new column, the heading cell included.
    for (auto& row : m_cells)
        row[static_cast<size_t>(col)]->SetFormat(format);
    m_cells[0][static_cast<size_t>(col)]->SetText(heading);
    // A heading 30 pixels wide gives a column width of 30 + 8 + 1 = 39.
    const int width = heading.isEmpty() ? DefaultColumnWidth()
                                        : fontMetrics().horizontalAdvance(heading) +
                                              2 * CGridCellBase::kTextMarginX + 1;
    m_geometry.SetColumnWidth(col, width);
    GeometryChanged();
    return col;
}

int CGridCtrl::AppendRow(const QString& heading)
{
    if (GetColumnCount() == 0 && !SetColumnCount(1))
        return -1;
    const int row = GetRowCount();
    if (!SetRowCount(row + 1))
        return -1;
    CGridCellBase& cell = *m_cells[static_cast<size_t>(row)][0];
    cell.SetText(heading);
    int height = DefaultRowHeight();
    // A heading with two line breaks has 3 lines, adding 2 font heights to the default row height.
    if (!heading.isEmpty() && !(cell.GetFormat() & GRID_FMT_SINGLELINE)) {
        const int lines = static_cast<int>(heading.count(u'\n')) + 1;
        height += (lines - 1) * fontMetrics().height();
    }
    m_geometry.SetRowHeight(row, height);
    GeometryChanged();
    return row;
}

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    // When the geometry refuses the position or size, no edit is ended and nothing is repainted.
    if (!m_geometry.SetColumnWidth(col, width))
        return false;
    EndEditing(true);
    GeometryChanged();
    return true;
}

bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (!m_geometry.SetRowHeight(row, height))
        return false;
    EndEditing(true);
    GeometryChanged();
    return true;
}

void CGridCtrl::FillWindow(bool includeFixed)
{
    EndEditing(true);
    // The widget's current size is used, so it must already be final.
    m_geometry.FillWindow(width(), height(), includeFixed);
    GeometryChanged();
}

void CGridCtrl::GeometryChanged()
{
    UpdateScrollBars();
    update();
}

void CGridCtrl::UpdateScrollBars()
{
    m_scrollBars->Update(m_geometry, m_showScrollBars, DefaultColumnWidth() / 2,
                         DefaultRowHeight());
}

// --- Look and switches ----------------------------------------------------------

void CGridCtrl::SetDefaultBackColour(const QColor& colour)
{
    m_defaultCells[DefaultIndex(false, false)].SetBackClr(colour);
    update();
}

QColor CGridCtrl::GetDefaultBackColour() const
{
    return m_defaultCells[DefaultIndex(false, false)].GetBackClr();
}

CGridDefaultCell& CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol)
{
    return m_defaultCells[DefaultIndex(fixedRow, fixedCol)];
}

const CGridDefaultCell& CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    return m_defaultCells[DefaultIndex(fixedRow, fixedCol)];
}

void CGridCtrl::SetEditable(bool on)
{
    // The edit is ended before the flag is cleared, keeping its text.
    if (!on)
        EndEditing(true);
    m_editable = on;
    update();
}

void CGridCtrl::SetSelectionEnabled(bool on)
{
    m_selectionEnabled = on;
    if (!on) {
        // The flag is cleared from every cell, not only the tracked one, so selections made
        // through SetCellState go too.
        for (auto& row : m_cells) {
            for (auto& cell : row)
                cell->SetState(cell->GetState() & ~GVIS_SELECTED);
        }
        m_selRow = m_selCol = -1;
    }
    update();
}

void CGridCtrl::SetHeaderTracking(bool on)
{
    m_headerTracking = on;
    update();
}

void CGridCtrl::SetFocusFrame(bool on)
{
    m_focusFrame = on;
    update();
}

void CGridCtrl::ShowScrollBars(bool show)
{
    m_showScrollBars = show;
    GeometryChanged();
}

// --- Cells ------------------------------------------------------------------------

bool CGridCtrl::IsValid(int row, int col) const
{
    return row >= 0 && row < GetRowCount() && col >= 0 && col < GetColumnCount();
}

CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    // Every cell accessor goes through here, so any out-of-grid position yields nullptr.
    return IsValid(row, col) ? m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)].get()
                             : nullptr;
}

CGridCellCombo* CGridCtrl::GetComboCell(int row, int col) const
{
    return dynamic_cast<CGridCellCombo*>(GetCell(row, col));
}

bool CGridCtrl::SetCellType(int row, int col, GridCellType type)
{
    if (!IsValid(row, col))
        return false;
    // The replacement is built before anything else changes, so an unknown type returns with the
    // grid untouched.
    CellPtr cell;
    switch (type) {
    case GridCellType::Plain:
        cell = std::make_unique<CGridCell>();
        break;
    case GridCellType::Numeric:
        cell = std::make_unique<CGridCellNumeric>();
        break;
    case GridCellType::Combo:
        cell = std::make_unique<CGridCellCombo>();
        break;
    default:
        return false;
    }
    // The editor refers to the old cell, so an edit on this position must end before that cell is
    // destroyed.
    if (m_edit->IsActive() && m_edit->Row() == row && m_edit->Column() == col)
        EndEditing(true);
    CellPtr& slot = m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
    // The copy reads the old cell, so it must come before the move destroys it.
    cell->CopyFrom(*slot);
    slot = std::move(cell);
    update();
    return true;
}

bool CGridCtrl::SetCellText(int row, int col, const QString& text)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    // The same text again paints nothing; a new one repaints its cell only.
    if (cell->GetText() != text) {
        cell->SetText(text);
        update(GetCellRect(row, col));
    }
    return true;
}

QString CGridCtrl::GetCellText(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : QString();
}

bool CGridCtrl::SetCellFormat(int row, int col, unsigned format)
{
    return ChangeCell(row, col, [&](CGridCellBase& cell) { cell.SetFormat(format); });
}

unsigned CGridCtrl::GetCellFormat(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetFormat() : 0;
}

bool CGridCtrl::SetCellBackColour(int row, int col, const QColor& colour)
{
    return ChangeCell(row, col, [&](CGridCellBase& cell) { cell.SetBackClr(colour); });
}

QColor CGridCtrl::GetCellBackColour(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetBackClr() : QColor();
}

bool CGridCtrl::SetCellTextColour(int row, int col, const QColor& colour)
{
    return ChangeCell(row, col, [&](CGridCellBase& cell) { cell.SetTextClr(colour); });
}

QColor CGridCtrl::GetCellTextColour(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextClr() : QColor();
}

bool CGridCtrl::SetCellState(int row, int col, unsigned state)
{
    return ChangeCell(row, col, [&](CGridCellBase& cell) { cell.SetState(state); });
}

unsigned CGridCtrl::GetCellState(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

bool CGridCtrl::IsCellFixed(int row, int col) const
{
    // A cell is fixed when either its row or its column is a header.
    return IsValid(row, col) &&
           (row < m_geometry.FixedRowCount() || col < m_geometry.FixedColumnCount());
}

bool CGridCtrl::IsCellEditable(int row, int col) const
{
    return m_editable && IsValid(row, col) && !IsCellFixed(row, col) &&
           !(GetCellState(row, col) & GVIS_READONLY);
}

void CGridCtrl::Redraw()
{
    update();
}

// --- Focus cell and editing ----------------------------------------------------------

bool CGridCtrl::SetFocusCell(int row, int col)
{
    // Only (-1, -1) clears. Any other negative position fails IsValid.
    const bool clear = row == -1 && col == -1;
    if (!clear && (!IsValid(row, col) || IsCellFixed(row, col)))
        return false;
    // There is no old cell while the focus is cleared, and then this step is skipped.
    if (CGridCellBase* old = GetCell(m_focusRow, m_focusCol))
        old->SetState(old->GetState() & ~GVIS_FOCUSED);
    m_focusRow = row;
    m_focusCol = col;
    if (CGridCellBase* cell = GetCell(row, col))
        cell->SetState(cell->GetState() | GVIS_FOCUSED);
    update();
    return true;
}

bool CGridCtrl::SetSelectedCell(int row, int col)
{
    const bool clear = row == -1 && col == -1;
    // Clearing is allowed even while selection is disabled.
    if (!clear && (!m_selectionEnabled || !IsValid(row, col)))
        return false;
    if (CGridCellBase* old = GetCell(m_selRow, m_selCol))
        old->SetState(old->GetState() & ~GVIS_SELECTED);
    m_selRow = row;
    m_selCol = col;
    if (CGridCellBase* cell = GetCell(row, col))
        cell->SetState(cell->GetState() | GVIS_SELECTED);
    update();
    return true;
}

bool CGridCtrl::EditCell(int row, int col, QChar firstChar)
{
    if (!IsCellEditable(row, col))
        return false;
    // Only one editor is open at a time. The rectangle is taken after EnsureCellVisible, so the
    // editor lands where the cell now shows.
    EndEditing(true);
    SetFocusCell(row, col);
    EnsureCellVisible(row, col);
    return m_edit->Begin(*GetCell(row, col), row, col, GetCellRect(row, col), firstChar);
}

bool CGridCtrl::IsEditing() const
{
    return m_edit->IsActive();
}

QWidget* CGridCtrl::GetEditor() const
{
    return m_edit->Editor();
}

void CGridCtrl::EndEditing(bool keep)
{
    m_edit->End(keep);
}

void CGridCtrl::OnEditEnded(int row, int col, bool kept)
{
    update();
    // The position is checked again, since the grid may have shrunk before the signal arrived.
    if (kept && IsValid(row, col))
        emit cellEdited(row, col);
}

// --- Geometry ------------------------------------------------------------------------

QRect CGridCtrl::GetCellRect(int row, int col) const
{
    return ToQRect(m_geometry.CellRect(row, col));
}

bool CGridCtrl::GetCellAt(const QPoint& point, int& row, int& col) const
{
    return m_geometry.CellAt(point.x(), point.y(), row, col);
}

void CGridCtrl::EnsureCellVisible(int row, int col)
{
    const int x = m_geometry.ScrollX();
    const int y = m_geometry.ScrollY();
    m_geometry.EnsureVisible(row, col);
    // Edit ending and repaint happen only when the geometry actually scrolled.
    if (x != m_geometry.ScrollX() || y != m_geometry.ScrollY()) {
        EndEditing(true);
        UpdateScrollBars();
        update();
    }
}

bool CGridCtrl::ScrollBy(int dx, int dy)
{
    const int x = m_geometry.ScrollX();
    const int y = m_geometry.ScrollY();
    m_geometry.SetScroll(x + dx, y + dy);
    // SetScroll may hold the offsets at an edge. An unchanged offset then reports no movement.
    if (x == m_geometry.ScrollX() && y == m_geometry.ScrollY())
        return false;
    EndEditing(true);
    UpdateScrollBars();
    update();
    return true;
}

QSize CGridCtrl::sizeHint() const
{
    // An empty grid still asks for at least 40x20 pixels.
    return {std::max(m_geometry.TotalWidth(), 40), std::max(m_geometry.TotalHeight(), 20)};
}

QSize CGridCtrl::minimumSizeHint() const
{
    return {20, 20};
}

// --- Events --------------------------------------------------------------------------

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Cells changed here and there: paint each changed part, not the rectangle around them all.
    for (const QRect& dirty : event->region())
        PaintGrid(*this, painter, dirty, m_lineBuffer);
    // Clipping is switched off so the corner is filled whatever region was dirty.
    painter.setClipping(false);
    painter.fillRect(m_scrollBars->Corner(), kHeaderFace);
}

void CGridCtrl::resizeEvent(QResizeEvent*)
{
    UpdateScrollBars();
}

void CGridCtrl::focusInEvent(QFocusEvent* event)
{
    // Reached from the keyboard with no focus cell yet: the first cell below the headers
    // gets it, so the frame shows where typing goes.
    const bool byKey =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // A focus cell is set only if a non-header cell exists, since SetFocusCell refuses fixed
    // cells.
    if (byKey && GetFocusFrame() && (m_focusRow < 0 || m_focusCol < 0) &&
        GetFixedRowCount() < GetRowCount() && GetFixedColumnCount() < GetColumnCount())
        SetFocusCell(GetFixedRowCount(), GetFixedColumnCount());
    update(); // focus frame
    QWidget::focusInEvent(event);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void CGridCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Cells compare this generation with the one their cached width was measured in, so each
        // re-measures once.
        ++m_fontGeneration;
        update();
    }
    QWidget::changeEvent(event);
}
