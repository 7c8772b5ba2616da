#pragma once

#include "GridDefs.h"

#include <QColor>
#include <QString>

class CGridDefaultCell;
class QChar;
class QFontMetrics;
class QPainter;
class QRect;
class QWidget;

// What a cell needs to know from its grid to paint itself. Filled once per paint.
struct GridPaintContext
{
    const CGridDefaultCell* defaults = nullptr; // colours of cells without their own
    const QFontMetrics* metrics = nullptr;      // the grid's font
    QColor selectionColour;                     // background of a selected cell
    QColor penColour;                           // the painter's current pen colour
    bool editable = false;  // the cell would open an editor (a combo shows its arrow)
    bool tracked = false;   // header cell of the focus cell's row or column
    int fontGeneration = 0; // changes whenever the grid's font does
};

// Base of every grid cell: text, text format, colours and state flags.
// Colours are invalid (unset) until given; an unset colour paints with the
// colour of the cell's default cell.
class CGridCellBase
{
public:
    virtual ~CGridCellBase();
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;

    void SetText(const QString& text)
    {
        m_text = text;
        m_textWidth = -1;
    }
    const QString& GetText() const { return m_text; }
    void SetFormat(unsigned format) { m_format = format; }
    unsigned GetFormat() const { return m_format; }
    void SetTextClr(const QColor& colour) { m_textClr = colour; }
    const QColor& GetTextClr() const { return m_textClr; }
    void SetBackClr(const QColor& colour) { m_backClr = colour; }
    const QColor& GetBackClr() const { return m_backClr; }
    void SetState(unsigned state) { m_state = state; }
    unsigned GetState() const { return m_state; }
    bool IsReadOnly() const { return (m_state & GVIS_READONLY) != 0; }

    // Copies what a cell keeps when its class changes: text, format, colours, state.
    void CopyFrom(const CGridCellBase& other);

    // In-place editing. CreateEditor makes the editor widget as a child of the
    // grid, covering rect, holding the cell's text (or firstChar alone when the
    // edit was started by typing it); nullptr means the cell is never edited.
    virtual QWidget* CreateEditor(QWidget* parent, const QRect& rect, QChar firstChar) const;
    // Called once the editor is shown and has the focus.
    virtual void OpenEditor(QWidget* editor) const;
    // Takes the editor's result into the cell when an edit ends and is kept.
    virtual void AcceptEditor(QWidget* editor);

    // Paints background and text into rect (grid lines are the grid's).
    virtual void Draw(QPainter& painter, const QRect& rect, GridPaintContext& context) const;

    // Pixels between a cell's edge and its text.
    static constexpr int kTextMarginX = 4;
    static constexpr int kTextMarginY = 1;

protected:
    CGridCellBase();

    void FillBackground(QPainter& painter, const QRect& rect, GridPaintContext& context) const;
    void DrawCellText(QPainter& painter, const QRect& rect, GridPaintContext& context) const;

private:
    QString m_text;
    unsigned m_format;
    QColor m_textClr;
    QColor m_backClr;
    unsigned m_state = 0;
    // The text's width in the font of fontGeneration, kept between paints: text
    // is measured again only when it or the font changes.
    mutable int m_textWidth = -1;
    mutable int m_widthFontGeneration = 0;
};
