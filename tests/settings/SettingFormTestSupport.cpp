/*
 * Shared helpers for the form tests. PrintTo lets gtest quote QString cell texts. TextRoom
 * measures from the grid's own column width and cell flags. SaveWithDroppedList combines two
 * separate grabs into one saved picture.
 */
#include "SettingFormTestSupport.h"

#include "widgets/CGridCellCombo.h"
#include "widgets/CGridCtrl.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

int TextRoom(const CGridCtrl& grid, int row, int col)
{
    // Only an editable list cell shows the drop-down button, so a read-only combo cell keeps the
    // full width.
    const bool button = grid.GetComboCell(row, col) && grid.IsCellEditable(row, col);
    return grid.GetColumnWidth(col) - 2 * CGridCellBase::kTextMarginX - 1 - (button ? 17 : 0);
}

bool SaveWithDroppedList(QWidget& form, const QComboBox& combo, const QString& path)
{
    QWidget* list = combo.view()->window();
    const QRect listRect(form.mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->size());
    // The picture covers the union of form and list, so a list hanging below the form is not cut
    // off. Any part covered by neither stays light grey.
    QPixmap shot(form.rect().united(listRect).size());
    shot.fill(QColor(232, 232, 232));
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, form.grab());
    painter.drawPixmap(listRect.topLeft(), list->grab());
    painter.end();
    return shot.save(path);
}
