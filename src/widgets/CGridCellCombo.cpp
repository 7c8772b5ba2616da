#include "CGridCellCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>

const QString CGridCellCombo::kOutOfRangeText = QStringLiteral("数据有误");

namespace {
// Room in the drop-down list: four items, more scroll.
constexpr int kVisibleItems = 4;
const QColor kButtonFace(232, 232, 232);
const QColor kArrowColour(64, 64, 64);
const QColor kButtonEdge(160, 160, 160);
} // namespace

CGridCellCombo::CGridCellCombo() = default;

void CGridCellCombo::SetCurSel(int position)
{
    m_curSel = position;
    if (position == -1)
        SetText(QString());
    else if (position >= 0 && position < m_options.size())
        SetText(m_options.at(position));
    else
        SetText(kOutOfRangeText);
}

QWidget* CGridCellCombo::CreateEditor(QWidget* parent, const QRect& rect, QChar) const
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(!m_dropList);
    // A list that drops down below the box, with a scroll bar (some styles pop
    // it up over the current item and ignore the visible-item count). Set
    // before anything creates the list.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // A plain delegate honours the size hint: list items as tall as the cell.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    combo->setMaxVisibleItems(kVisibleItems);
    combo->addItems(m_options);
    const QSize itemSize(0, rect.height());
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemData(i, itemSize, Qt::SizeHintRole);
    combo->setGeometry(rect);
    // The first option that begins with the cell text, ignoring case; none if no match.
    const int index = combo->findText(GetText(), Qt::MatchStartsWith);
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(GetText());
    return combo;
}

void CGridCellCombo::OpenEditor(QWidget* editor) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->showPopup();
}

void CGridCellCombo::AcceptEditor(QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    const QString text = combo->currentText();
    int index = combo->currentIndex();
    if (combo->isEditable() && (index < 0 || combo->itemText(index) != text))
        index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    SetText(text);
    m_curSel = index;
}

void CGridCellCombo::Draw(QPainter& painter, const QRect& rect, GridPaintContext& context) const
{
    if (!context.editable) {
        CGridCell::Draw(painter, rect, context); // a read-only combo looks like text
        return;
    }
    // Drop-down button at the right edge, inside the grid lines.
    const int side = std::min(rect.height() - 1, 17);
    const QRect button(rect.right() - side, rect.top(), side, rect.height() - 1);
    FillBackground(painter, rect, context);
    DrawCellText(painter, rect.adjusted(0, 0, -side, 0), context);
    if (side < 6)
        return;
    painter.fillRect(button, kButtonFace);
    painter.fillRect(QRect(button.left(), button.top(), 1, button.height()), kButtonEdge);
    // A small triangle, drawn as rows of pixels.
    const int rows = std::max(side / 4, 3);
    const int cx = button.left() + button.width() / 2;
    const int top = button.top() + (button.height() - rows) / 2;
    for (int i = 0; i < rows; ++i) {
        const int halfWidth = rows - 1 - i;
        painter.fillRect(QRect(cx - halfWidth, top + i, 2 * halfWidth + 1, 1), kArrowColour);
    }
}
