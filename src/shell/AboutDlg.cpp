/*
 * Builds a fixed-size About dialog. The icon, version label and OK button are placed by
 * dialog-unit rectangles passed through MapDialogRect, and OK is the default button that accepts
 * the dialog.
 */
#include "AboutDlg.h"

#include "DialogUnits.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About KRV68"));
    setFixedSize(DluToPixelsX(200), DluToPixelsY(60));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(32, 32));
    icon->setGeometry(MapDialogRect(10, 12, 24, 24));
    auto* text = new QLabel(tr("KRV68 Version 1.0"), this);
    text->setGeometry(MapDialogRect(44, 16, 100, 12));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(MapDialogRect(150, 14, 40, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
