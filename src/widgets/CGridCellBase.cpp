/*
 * Each grid cell paints itself here, and this file holds the shared behaviour for doing so. Draw
 * fills the background and then lays out the text. Both steps read the same GridPaintContext,
 * which the grid fills once per paint and passes from cell to cell. Colours fall back in a fixed
 * order: the cell's own colour, then the default cell's colour, then white or black. The base
 * class has no editor, so cells of this class are never edited.
 */
#include "CGridCellBase.h"

#include "CGridDefaultCell.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QWidget>

CGridCellBase::CGridCellBase() : m_format(GRID_FMT_DEFAULT) {}

CGridCellBase::~CGridCellBase() = default;

void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    m_text = other.m_text;
    // A freshly built cell has font generation 0, so the cached width must be cleared here or a
    // width measured in another font could survive the copy.
    m_textWidth = -1;
    m_format = other.m_format;
    m_textClr = other.m_textClr;
    m_backClr = other.m_backClr;
    m_state = other.m_state;
}

QWidget* CGridCellBase::CreateEditor(QWidget*, const QRect&, QChar) const
{
    return nullptr;
}

void CGridCellBase::OpenEditor(QWidget*) const {}

void CGridCellBase::AcceptEditor(QWidget*) {}

void CGridCellBase::Draw(QPainter& painter, const QRect& rect, GridPaintContext& context) const
{
    FillBackground(painter, rect, context);
    DrawCellText(painter, rect, context);
}

void CGridCellBase::FillBackground(QPainter& painter, const QRect& rect,
                                   GridPaintContext& context) const
{
    QColor back = m_backClr;
    // An unset colour falls back to the default cell's colour. If that is unset too, the line
    // below falls back to white.
    if (!back.isValid() && context.defaults)
        back = context.defaults->GetBackClr();
    if (!back.isValid())
        back = Qt::white;
    // Selection replaces every fallback. Tracking still darkens a selected header, by a factor of
    // 1.12.
    if (m_state & GVIS_SELECTED)
        back = context.selectionColour;
    if (context.tracked)
        back = back.darker(112);
    painter.fillRect(rect, back);
}

void CGridCellBase::DrawCellText(QPainter& painter, const QRect& cellRect,
                                 GridPaintContext& context) const
{
    if (m_text.isEmpty() || !context.metrics)
        return;
    // For a cell at (0,0) of size 80x20, the text area is x 4..74 (width 71) and y 1..17 (height
    // 17).
    const QRect rect = cellRect.adjusted(kTextMarginX, kTextMarginY, -kTextMarginX - 1,
                                         -kTextMarginY - 1); // clear of the grid lines
    if (rect.width() <= 0 || rect.height() <= 0)
        return;

    QColor colour = m_textClr;
    if (!colour.isValid() && context.defaults)
        colour = context.defaults->GetTextClr();
    if (!colour.isValid())
        colour = Qt::black;
    // The pen colour is shared by all cells in one paint, so setPen runs only when the colour
    // really changes. The save in the branch below comes after setPen, so restore keeps
    // context.penColour true.
    if (colour != context.penColour) {
        painter.setPen(colour);
        context.penColour = colour;
    }

    const QFontMetrics& fm = *context.metrics;
    // An '&' counts as a mnemonic marker unless GRID_FMT_NOPREFIX is set. Mnemonics need Qt's
    // layout even for a single line.
    const bool prefix = !(m_format & GRID_FMT_NOPREFIX) && m_text.contains(u'&');
    if (!(m_format & GRID_FMT_SINGLELINE) || prefix) {
        // Several lines, or '&' marking a mnemonic: let Qt lay the text out.
        int flags = (m_format & GRID_FMT_CENTER)  ? Qt::AlignHCenter
                    : (m_format & GRID_FMT_RIGHT) ? Qt::AlignRight
                                                  : Qt::AlignLeft;
        flags |= (m_format & GRID_FMT_VCENTER)  ? Qt::AlignVCenter
                 : (m_format & GRID_FMT_BOTTOM) ? Qt::AlignBottom
                                                : Qt::AlignTop;
        if (prefix)
            flags |= Qt::TextShowMnemonic;
        if (m_format & GRID_FMT_SINGLELINE)
            flags |= Qt::TextSingleLine;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, flags, m_text);
        painter.restore();
        return;
    }

    // One line: place it by hand, the cheapest way to draw text.
    const QString* text = &m_text;
    QString elided;
    // The width is measured again when SetText cleared it or the grid's font generation moved on.
    if (m_textWidth < 0 || m_widthFontGeneration != context.fontGeneration) {
        m_textWidth = fm.horizontalAdvance(m_text);
        m_widthFontGeneration = context.fontGeneration;
    }
    int width = m_textWidth;
    // Without GRID_FMT_END_ELLIPSIS, overlong text is clipped rather than shortened. The elided
    // string is measured on every paint and never cached.
    if (width > rect.width() && (m_format & GRID_FMT_END_ELLIPSIS)) {
        elided = fm.elidedText(m_text, Qt::ElideRight, rect.width());
        text = &elided;
        width = fm.horizontalAdvance(elided);
    }
    int x = rect.left();
    if (m_format & GRID_FMT_CENTER)
        x += (rect.width() - width) / 2;
    else if (m_format & GRID_FMT_RIGHT)
        x = rect.right() + 1 - width;
    int y = rect.top() + fm.ascent();
    if (m_format & GRID_FMT_VCENTER)
        y = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();
    else if (m_format & GRID_FMT_BOTTOM)
        y = rect.bottom() + 1 - fm.descent();

    // Clip only when needed: sideways to the text area, up and down to the cell.
    const int cellHeight = cellRect.height() - 1;
    const bool clip = width > rect.width() || fm.height() > cellHeight;
    if (clip) {
        painter.save();
        // The clip is vertical to the cell minus its bottom grid line, so a tall font may use the
        // margins but not the lines.
        painter.setClipRect(QRect(rect.left(), cellRect.top(), rect.width(), cellHeight),
                            Qt::IntersectClip);
    }
    painter.drawText(QPoint(x, y), *text);
    if (clip)
        painter.restore();
}
