#include "CGridCellNumeric.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

CGridCellNumeric::CGridCellNumeric() = default;

QWidget* CGridCellNumeric::CreateEditor(QWidget* parent, const QRect& rect, QChar firstChar) const
{
    // A typed character that is not a digit does not start the text.
    if (firstChar < u'0' || firstChar > u'9')
        firstChar = QChar();
    auto* edit = static_cast<QLineEdit*>(CGridCell::CreateEditor(parent, rect, firstChar));
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    return edit;
}
