/*
 * Builds the standard-source dialog by hand, placing six labelled fields at dialog-unit positions.
 * SetValues fills the fields, and accept checks every field with ReadSourceField before closing.
 * Volts and Amps read the texts again after the dialog closes, so they see exactly what accept
 * checked.
 */
#include "StdSourceDlg.h"

#include "CalibrationTables.h"
#include "SourceField.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBox.h"
#include "shell/UiText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr std::array<const char*, 6> kLabels = {"Ua", "Ub", "Uc", "Ia", "Ib", "Ic"};
constexpr std::array<const char*, 6> kUnits = {"V", "V", "V", "A", "A", "A"};

// A float as the dialog shows it: up to six significant digits, no trailing zeros.
QString FloatText(float value)
{
    // For example, 220.0f shows as "220", and 0.1f shows as "0.1" instead of its full double
    // expansion.
    return QString::number(static_cast<double>(value), 'g', 6);
}

} // namespace

CStdSourceDlg::CStdSourceDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(UiText(Calib::kStdSourceCaption));
    setFixedSize(DluToPixelsX(210), DluToPixelsY(112));
    // Voltages on the left, currents on the right, each with its label and unit.
    for (int i = 0; i < 6; ++i) {
        // Column and row follow from the index. For Ib (i = 4) x is 112 and y is 14 + 22 * 1 = 36,
        // beside Ub.
        const int x = i < 3 ? 14 : 112;
        const int y = 14 + 22 * (i % 3);
        auto* label = new QLabel(QString::fromUtf8(kLabels[i]), this);
        label->setGeometry(MapDialogRect(x, y + 2, 18, 12));
        auto* field = new QLineEdit(this);
        field->setGeometry(MapDialogRect(x + 20, y, 52, 14));
        auto* unit = new QLabel(QString::fromUtf8(kUnits[i]), this);
        unit->setGeometry(MapDialogRect(x + 75, y + 2, 10, 12));
        m_fields[static_cast<std::size_t>(i)] = field;
    }
    auto* ok = new QPushButton(tr("确定"), this);
    auto* cancel = new QPushButton(tr("取消"), this);
    ok->setGeometry(MapDialogRect(44, 86, 50, 16));
    cancel->setGeometry(MapDialogRect(116, 86, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CStdSourceDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CStdSourceDlg::SetValues(const std::array<float, 3>& volts, const std::array<float, 3>& amps)
{
    for (std::size_t k = 0; k < 3; ++k) {
        m_fields[k]->setText(FloatText(volts[k]));
        m_fields[3 + k]->setText(FloatText(amps[k]));
    }
}

float CStdSourceDlg::Value(int index) const
{
    // The first three indices are voltages, so only they refuse zero. A refused field reads as 0,
    // but after accept has succeeded no field can be refused.
    return Calib::ReadSourceField(Field(index)->text().toStdString(), index < 3).value.value_or(0);
}

std::array<float, 3> CStdSourceDlg::Volts() const
{
    return {Value(0), Value(1), Value(2)};
}

std::array<float, 3> CStdSourceDlg::Amps() const
{
    return {Value(3), Value(4), Value(5)};
}

void CStdSourceDlg::accept()
{
    // Fields are checked in the order Ua to Ic, so only the first bad one is named. Focus moves to
    // that field with its text selected, and the return keeps the dialog open.
    for (int i = 0; i < 6; ++i) {
        QLineEdit* field = m_fields[static_cast<std::size_t>(i)];
        const Calib::SourceField read = Calib::ReadSourceField(field->text().toStdString(), i < 3);
        if (!read.value) {
            ShowMessageBox(this, UiText(read.refusal), tr("警告"),
                           MsgIcon::Exclamation);
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    QDialog::accept();
}
