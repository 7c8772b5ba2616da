/*
 * Builds the calibration help dialog at a fixed size given in dialog units. It holds a read-only,
 * word-wrapped text field that shows Calib::HelpText with a permanent vertical scroll bar. Its
 * default close button is wired to reject, which hides the dialog.
 */
#include "CalibHelpDlg.h"

#include "CalibrationTables.h"
#include "shell/DialogUnits.h"
#include "shell/UiText.h"

#include <QPlainTextEdit>
#include <QPushButton>

CCalibHelpDlg::CCalibHelpDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(UiText(Calib::kHelpCaption));
    setFixedSize(DluToPixelsX(400), DluToPixelsY(300));
    m_text = new QPlainTextEdit(this);
    m_text->setGeometry(MapDialogRect(7, 7, 386, 262));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const std::string_view text = Calib::HelpText();
    // Any CRLF line ends are reduced to LF before UiText, so the field shows no stray carriage
    // returns; the text goes through QString and back to std::string.
    m_text->setPlainText(UiText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                    .toStdString()));
    auto* close = new QPushButton(tr("关闭"), this);
    close->setGeometry(MapDialogRect(175, 276, 50, 16));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}
