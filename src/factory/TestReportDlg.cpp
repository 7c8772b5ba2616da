/*
 * Builds the modal settings dialog for the test report. Each control starts from the kept
 * ReportSettings and the workbench's test point. The list combos map to the same text arrays that
 * BuildTestReport indexes, so a combo index is the value the report reads. Settings hands back
 * only what is kept between reports; TestVoltageIndex and TestCurrentIndex return the test point
 * separately, since it is not kept. The dialog's size is fixed by its layout.
 */
#include "TestReportDlg.h"

#include "shell/DialogUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <span>

namespace {

// A drop-down list of `texts` (nothing else can be chosen or typed) on entry `index`.
QComboBox* ListCombo(std::span<const std::string_view> texts, int index, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // Not editable, so currentIndex is the only value the combo yields, and it always matches the
    // position in the text array.
    combo->setEditable(false);
    for (const std::string_view text : texts)
        combo->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    combo->setCurrentIndex(index);
    return combo;
}

} // namespace

CTestReportDlg::CTestReportDlg(const ReportSettings& settings, int testVoltageIndex,
                               int testCurrentIndex, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("测试报告"));

    m_serial = new QLineEdit(QString::fromStdString(settings.serial), this);
    // The pattern accepts only digits and also allows an empty serial. The validator is a child of
    // the field and is deleted with it.
    m_serial->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_serial));
    m_serial->setInputMethodHints(Qt::ImhDigitsOnly);
    m_model = new QLineEdit(QString::fromStdString(settings.model), this);
    m_english = new QCheckBox(tr("英文版"), this);
    m_english->setChecked(settings.english);
    m_ratedVoltage = ListCombo(kRatedVoltageTexts, settings.ratedVoltageIndex, this);
    m_ratedCurrent = ListCombo(kRatedCurrentTexts, settings.ratedCurrentIndex, this);
    m_testVoltage = ListCombo(kTestVoltageTexts, testVoltageIndex, this);
    m_testCurrent = ListCombo(kTestCurrentTexts, testCurrentIndex, this);
    m_tester = ListCombo(kTesterTexts, settings.testerIndex, this);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(DluToPixelsX(6));
    fields->setVerticalSpacing(DluToPixelsY(5));
    // Each pair takes two grid columns: the label goes in column 2 × column and the control in the
    // next one. The left pairs use grid columns 0 and 1, the right pairs 2 and 3.
    const auto place = [&](int row, int column, const char* label, QWidget* control) {
        fields->addWidget(new QLabel(tr(label), this), row, column * 2);
        fields->addWidget(control, row, column * 2 + 1);
    };
    place(0, 0, QT_TR_NOOP("序号"), m_serial);
    place(0, 1, QT_TR_NOOP("仪表型号"), m_model);
    place(1, 0, QT_TR_NOOP("额定电压"), m_ratedVoltage);
    place(1, 1, QT_TR_NOOP("额定电流"), m_ratedCurrent);
    place(2, 0, QT_TR_NOOP("测试电压"), m_testVoltage);
    place(2, 1, QT_TR_NOOP("测试电流"), m_testCurrent);
    place(3, 0, QT_TR_NOOP("测试员"), m_tester);
    // The check box goes in the control column of the right pair on the tester's row, with no
    // label cell of its own.
    fields->addWidget(m_english, 3, 3);
    fields->setColumnMinimumWidth(1, DluToPixelsX(70));
    fields->setColumnMinimumWidth(3, DluToPixelsX(70));
    // Column 2 holds the right-hand labels, and its minimum width keeps them apart from the
    // left-hand controls.
    fields->setColumnMinimumWidth(2, DluToPixelsX(10));

    m_ok = new QPushButton(tr("确定"), this);
    m_cancel = new QPushButton(tr("取消"), this);
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(DluToPixelsX(50));
    m_cancel->setMinimumWidth(DluToPixelsX(50));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluToPixelsX(10), DluToPixelsY(10), DluToPixelsX(10),
                               DluToPixelsY(7));
    layout->setSpacing(DluToPixelsY(10));
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog takes its size from the layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The model text is taken as typed and may be empty. The test point is not part of the result.
ReportSettings CTestReportDlg::Settings() const
{
    ReportSettings s;
    s.serial = m_serial->text().toStdString();
    s.model = m_model->text().toStdString();
    s.english = m_english->isChecked();
    s.ratedVoltageIndex = m_ratedVoltage->currentIndex();
    s.ratedCurrentIndex = m_ratedCurrent->currentIndex();
    s.testerIndex = m_tester->currentIndex();
    return s;
}

int CTestReportDlg::TestVoltageIndex() const
{
    return m_testVoltage->currentIndex();
}

int CTestReportDlg::TestCurrentIndex() const
{
    return m_testCurrent->currentIndex();
}
