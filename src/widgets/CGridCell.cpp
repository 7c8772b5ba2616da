#include "CGridCell.h"

#include <QLineEdit>

CGridCell::CGridCell() = default;

QWidget* CGridCell::CreateEditor(QWidget* parent, const QRect& rect, QChar firstChar) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setGeometry(rect.adjusted(0, 0, -1, -1)); // leave the grid lines visible
    const unsigned format = GetFormat();
    const Qt::Alignment horizontal = (format & GRID_FMT_CENTER)  ? Qt::AlignHCenter
                                     : (format & GRID_FMT_RIGHT) ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
    edit->setAlignment(horizontal | Qt::AlignVCenter);
    // The line edit keeps 2 px of its own beside the text: match the cell's margin.
    edit->setTextMargins(kTextMarginX - 2, 0, kTextMarginX - 2, 0);
    if (firstChar.isNull()) {
        edit->setText(GetText());
        edit->selectAll();
    } else {
        edit->setText(QString(firstChar));
    }
    return edit;
}

void CGridCell::AcceptEditor(QWidget* editor)
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        SetText(edit->text());
}
