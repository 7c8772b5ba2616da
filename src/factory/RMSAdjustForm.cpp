/*
 * Calibration workbench: a 20×9 results grid, three radio groups that choose the test point, and
 * thirteen command buttons. Meter test, gain calibration and phase calibration run on timer 1:
 * each start sends a measure request through m_poll and arms the timer. OnTimer1 passes each
 * reply, with m_source and the current test point, to m_run.Tick and shows the result. It then
 * polls again, stops, or finishes by reading the coefficient block and writing what m_run.Finish
 * returns. During a run every button except 停止, 使用说明 and 死区设置 is disabled.
 */
#include "factory/RMSAdjustForm.h"

#include "factory/CalibHelpDlg.h"
#include "factory/CalibrationLink.h"
#include "factory/DeadZoneDlg.h"
#include "factory/RunTestReport.h"
#include "factory/StdSourceDlg.h"
#include "factory/WorkbenchCells.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBox.h"
#include "shell/UiText.h"
#include "views/ColumnFit.h"
#include "widgets/CGridCtrl.h"
#include "widgets/GridSetup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using Calib::Command;

namespace {

// The grid's fixed width in pixels. Its columns are later stretched and rebalanced across this
// width.
constexpr int kGridWidth = 700;
constexpr int kMargin = 10;
// Vertical margin inside each radio group box.
constexpr int kGroupMarginY = 4;

// Where each button sits below the grid: column, row. The run commands on the left, the
// coefficient and clearing commands in the middle, the dialogs on the right.
struct ButtonPlace
{
    Command command;
    int col;
    int row;
};
// Each of the 13 commands appears exactly once, so BuildControls fills every slot of m_buttons.
// EnableCommands and DisableCommands then index those slots without checking.
constexpr std::array<ButtonPlace, Calib::kCommandCount> kButtonPlaces = {{
    {Command::StdSource, 0, 0},
    {Command::MeterTest, 0, 1},
    {Command::GainCalib, 0, 2},
    {Command::PhaseCalib, 0, 3},
    {Command::Stop, 0, 4},
    {Command::RestoreGains, 1, 0},
    {Command::RestorePhase, 1, 1},
    {Command::RestoreUser, 1, 2},
    {Command::RestoreFactory, 1, 3},
    {Command::ClearEnergy, 1, 4},
    {Command::DeadZone, 2, 0},
    {Command::Report, 2, 1},
    {Command::Help, 2, 2},
}};

// The order here (voltage, current, angle) is the order of m_groups and of the fields
// CurrentTestPoint fills.
const std::array<const Calib::RadioGroup*, 3> kGroups = {
    &Calib::kVoltageGroup, &Calib::kCurrentGroup, &Calib::kAngleGroup};

QString Text(const char* utf8)
{
    return UiText(utf8);
}

QString Text(const std::string& utf8)
{
    return UiText(utf8);
}

QColor ToQColor(Rgb colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

// None, and any value the switch does not list, show a box without an icon.
MsgIcon IconOf(Calib::NoticeIcon icon)
{
    switch (icon) {
    case Calib::NoticeIcon::Information:
        return MsgIcon::Information;
    case Calib::NoticeIcon::Exclamation:
        return MsgIcon::Exclamation;
    case Calib::NoticeIcon::Stop:
        return MsgIcon::Stop;
    case Calib::NoticeIcon::None:
        break;
    }
    return MsgIcon::None;
}

} // namespace

CRMSAdjustForm::CRMSAdjustForm(QWidget* parent) : CFormBase(parent)
{
    // The layout stays empty until OnInitialUpdate adds the body widget.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
}

// Can run more than once. It stops the timer and any run, deletes the previous body with its grid,
// groups and buttons, and builds everything anew. After that, m_grid, m_groups and m_buttons point
// at the new widgets.
void CRMSAdjustForm::OnInitialUpdate()
{
    KillTimer1();
    m_run.Stop();
    // Deleting a null body on the first call does nothing.
    delete m_body;
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    BuildGrid();
    BuildControls();
    m_body->show();
    setMinimumSize(m_body->layout()->minimumSize());
}

void CRMSAdjustForm::BuildGrid()
{
    using namespace Calib;
    m_grid = new CGridCtrl(m_body);
    for (const char* header : kColumnHeaders)
        m_grid->AppendColumn(Text(header), GRID_FMT_HEADER);
    for (int row = 1; row <= kQuantities; ++row)
        m_grid->AppendRow(QString::number(row));
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    // Row 0 is the header and rows 1-19 are the quantities.
    m_grid->SetRowCount(kRows);
    m_grid->SetColumnCount(kCols);
    // Tall enough for all 20 rows at the default height plus one pixel, so the grid never needs to
    // scroll, and its scroll bars are hidden below.
    m_grid->setFixedSize(kGridWidth, kRows * m_grid->DefaultRowHeight() + 1);
    for (const ColumnWidth& w : kColumnWidths)
        m_grid->SetColumnWidth(w.col, w.pixels);
    m_grid->FillWindow(true);

    // Only the item, unit and allowed-error columns start filled. The others are written by
    // ShowTick.
    const ReportCells initial = InitialCells();
    for (int row = 1; row <= kQuantities; ++row)
        for (const int col : {kColItem, kColUnit, kColAllowed})
            m_grid->SetCellText(row, col, Text(initial[row][col]));
    // A stretched column too narrow for its texts in the program's font takes room from the
    // others; the grid still fills its place.
    const QFontMetrics fm = m_grid->fontMetrics();
    // needed[c] is the widest text in column c plus the cell's text margins on both sides and 2
    // pixels.
    std::vector<int> needed(kCols, 0), widths(kCols, 0);
    for (int c = 0; c < kCols; ++c) {
        for (int r = 0; r < kRows; ++r)
            needed[c] = std::max(needed[c], fm.horizontalAdvance(m_grid->GetCellText(r, c)) +
                                                2 * CGridCellBase::kTextMarginX + 2);
        widths[c] = m_grid->GetColumnWidth(c);
    }
    for (int c = 0; c < kCols; ++c)
        widths = WidenColumn(widths, c, needed[c], needed);
    for (int c = 0; c < kCols; ++c)
        m_grid->SetColumnWidth(c, widths[c]);

    m_grid->SetDefaultBackColour(ToQColor(kGridBackground));
    // Banded rows tint columns 1-8. Column 0, the fixed column, keeps its own colour, and all
    // other rows use the default background.
    for (int row = 1; row <= kQuantities; ++row) {
        if (RowColour(row) == kBandColour)
            for (int col = 1; col < kCols; ++col)
                m_grid->SetCellBackColour(row, col, ToQColor(kBandColour));
    }
    m_grid->ShowScrollBars(false);
    ApplyDisplaySetup(*m_grid);
}

void CRMSAdjustForm::BuildControls()
{
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->addWidget(m_grid);

    auto* below = new QHBoxLayout;
    auto* groups = new QVBoxLayout;
    for (std::size_t g = 0; g < kGroups.size(); ++g) {
        const Calib::RadioGroup& group = *kGroups[g];
        auto* box = new QGroupBox(Text(group.caption), m_body);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(kMargin, kGroupMarginY, kMargin, kGroupMarginY);
        // Each button's id is its position in the group. That position is the index into the step
        // and angle tables: voltage id 3 is kVoltageSteps[3] = 1.0, shown as 100%. A QButtonGroup
        // is exclusive by default, so one button per group stays checked.
        m_groups[g] = new QButtonGroup(box);
        for (int i = 0; i < group.count; ++i) {
            auto* radio = new QRadioButton(Text(group.buttons[static_cast<std::size_t>(i)]), box);
            m_groups[g]->addButton(radio, i);
            row->addWidget(radio);
            // The initial choices are voltage 100%, current 20% and angle 1.0.
            radio->setChecked(i == group.initial);
        }
        row->addStretch();
        groups->addWidget(box);
    }
    // The groups take three parts of the width and the buttons two.
    below->addLayout(groups, 3);

    auto* buttons = new QGridLayout;
    for (const ButtonPlace& place : kButtonPlaces) {
        auto* button = new QPushButton(Text(Calib::CommandCaption(place.command)), m_body);
        button->setMinimumHeight(DluToPixelsY(16));
        // m_buttons is indexed by the Command value, which CommandButton and the enable loops rely
        // on.
        m_buttons[static_cast<std::size_t>(place.command)] = button;
        buttons->addWidget(button, place.row, place.col);
    }
    below->addLayout(buttons, 2);
    column->addLayout(below);
    column->addStretch();

    connect(CommandButton(Command::StdSource), &QPushButton::clicked, this,
            &CRMSAdjustForm::OnStdSource);
    connect(CommandButton(Command::MeterTest), &QPushButton::clicked, this,
            &CRMSAdjustForm::StartMeterTest);
    connect(CommandButton(Command::Stop), &QPushButton::clicked, this, &CRMSAdjustForm::OnStop);
    connect(CommandButton(Command::GainCalib), &QPushButton::clicked, this,
            &CRMSAdjustForm::OnGainCalibration);
    connect(CommandButton(Command::PhaseCalib), &QPushButton::clicked, this,
            &CRMSAdjustForm::OnPhaseCalibration);
    for (Command c : {Command::RestoreGains, Command::RestorePhase, Command::RestoreUser,
                      Command::RestoreFactory, Command::ClearEnergy})
        connect(CommandButton(c), &QPushButton::clicked, this, [this, c] { OnOneShot(c); });
    connect(CommandButton(Command::Report), &QPushButton::clicked, this,
            &CRMSAdjustForm::WriteReport);
    connect(CommandButton(Command::DeadZone), &QPushButton::clicked, this,
            &CRMSAdjustForm::OnDeadZone);
    connect(CommandButton(Command::Help), &QPushButton::clicked, this, &CRMSAdjustForm::OnHelp);
}

QPushButton* CRMSAdjustForm::CommandButton(Command command) const
{
    return m_buttons[static_cast<std::size_t>(command)];
}

// Returns null for a group out of range, a group not yet built, or an index with no button.
QRadioButton* CRMSAdjustForm::RadioButton(int group, int index) const
{
    if (group < 0 || group >= static_cast<int>(m_groups.size()) || !m_groups[group])
        return nullptr;
    return qobject_cast<QRadioButton*>(m_groups[group]->button(index));
}

// Needs BuildControls to have run, since m_groups is used without a check. Each field is the
// checked button's position, for example {3, 1, 0} at start.
Calib::TestPoint CRMSAdjustForm::CurrentTestPoint() const
{
    return {m_groups[0]->checkedId(), m_groups[1]->checkedId(), m_groups[2]->checkedId()};
}

void CRMSAdjustForm::DisableCommands()
{
    // Loops over the enum values 0-12 and leaves 停止, 使用说明 and 死区设置 enabled.
    for (int c = 0; c < Calib::kCommandCount; ++c)
        if (Calib::DisabledDuringRuns(static_cast<Command>(c)))
            m_buttons[static_cast<std::size_t>(c)]->setEnabled(false);
}

void CRMSAdjustForm::EnableCommands()
{
    for (int c = 0; c < Calib::kCommandCount; ++c)
        if (Calib::DisabledDuringRuns(static_cast<Command>(c)))
            m_buttons[static_cast<std::size_t>(c)]->setEnabled(true);
}

void CRMSAdjustForm::StartMeterTest()
{
    // The timer is killed first so no tick from an earlier run lands while this run starts.
    KillTimer1();
    DisableCommands();
    m_run.StartMeterTest();
    Calib::SendMeasureRequest(m_poll);
    // Waits after the request so the first tick finds a reply.
    SleepMs(Calib::kAfterRequestMs);
    SetTimer1(Calib::kTickMs);
}

void CRMSAdjustForm::OnStop()
{
    KillTimer1();
    m_run.Stop();
    EnableCommands();
}

void CRMSAdjustForm::OnGainCalibration()
{
    KillTimer1();
    DisableCommands();
    // Calibration is enabled on the meter before the run starts and before the first measure
    // request.
    Calib::SendCalibrationEnable();
    m_run.StartGain(m_source, CurrentTestPoint());
    Calib::SendMeasureRequest(m_poll);
    SetTimer1(Calib::kTickMs);
}

void CRMSAdjustForm::OnPhaseCalibration()
{
    KillTimer1();
    // Only from neutral phase factors: a second phase calibration would undo the first.
    const std::optional<std::array<int, 6>> factors = Calib::ReadPhaseFactors();
    std::optional<std::span<const int>> read;
    // A failed read passes nullopt, and PhaseStartRefusal decides what that means.
    if (factors)
        read = std::span<const int>(*factors);
    if (const std::optional<Calib::Notice> refusal =
            Calib::CalibrationRun::PhaseStartRefusal(read)) {
        // A refusal stops any run, re-enables the buttons and tells why, and nothing is sent.
        m_run.Stop();
        EnableCommands();
        ShowNotice(*refusal);
        return;
    }
    DisableCommands();
    m_run.StartPhase(m_source, CurrentTestPoint());
    Calib::SendMeasureRequest(m_poll);
    SetTimer1(Calib::kTickMs);
}

void CRMSAdjustForm::OnTimer1()
{
    // A failed receive passes nullopt to Tick. Tick also receives the test point as it stands now,
    // so changing a radio button mid-run takes effect on the next tick.
    const bool received = m_poll.ReceiveReply(m_regs.data(), static_cast<int>(m_regs.size()));
    std::optional<std::span<const int>> reply;
    if (received)
        reply = std::span<const int>(m_regs);
    const Calib::TickResult tick = m_run.Tick(m_source, CurrentTestPoint(), reply);
    ShowTick(tick);

    switch (tick.next) {
    // Polling keeps the timer armed: it sends the next request and waits before returning.
    case Calib::Next::Poll:
        Calib::SendMeasureRequest(m_poll);
        SleepMs(Calib::kAfterRequestMs);
        break;
    case Calib::Next::Stop:
        KillTimer1();
        if (tick.notice)
            ShowNotice(*tick.notice);
        EnableCommands();
        break;
    // The timer is killed before the blocking coefficient read and write, so no tick runs in
    // between.
    case Calib::Next::ReadCoefficients:
        KillTimer1();
        FinishCalibration();
        break;
    }
}

void CRMSAdjustForm::ShowTick(const Calib::TickResult& tick)
{
    using namespace Calib;
    // The showMeter guard sits in the loop condition, so the loop does nothing when it is false.
    for (int row = 1; row <= kQuantities && tick.showMeter; ++row)
        m_grid->SetCellText(row, kColMeter, Text(tick.meter[row - 1]));
    for (int row = 1; row <= kQuantities && tick.showVerdicts; ++row) {
        const RowVerdict& v = tick.verdicts[row - 1];
        m_grid->SetCellText(row, kColExpected, Text(tick.expected[row - 1]));
        m_grid->SetCellText(row, kColRelative, Text(v.relative));
        m_grid->SetCellText(row, kColReference, Text(v.reference));
        m_grid->SetCellText(row, kColVerdict, QString::fromLatin1(v.ok ? "OK" : "NG"));
        // OK restores the row's own colour, band or background, and NG turns the cell red.
        m_grid->SetCellBackColour(row, kColVerdict, ToQColor(v.ok ? RowColour(row) : kNgColour));
    }
    m_grid->Redraw();
}

void CRMSAdjustForm::FinishCalibration()
{
    const std::optional<std::array<int, 21>> coefficients = Calib::ReadCoefficientBlock();
    std::optional<std::span<const int>> block;
    if (coefficients)
        block = std::span<const int>(*coefficients);
    const Calib::FinishResult finish = m_run.Finish(m_source, CurrentTestPoint(), block);
    // Without a write, the run ends here with its notice, if any, and the buttons come back.
    if (!finish.write) {
        if (finish.notice)
            ShowNotice(*finish.notice);
        EnableCommands();
        return;
    }
    const bool confirmed = Calib::WriteConfirmed(*finish.write, Calib::kCalibWriteWaitMs);
    ShowNotice(m_run.Completed(confirmed));
    EnableCommands();
    // After a confirmed write a meter test starts at once, so the grid shows readings with the new
    // coefficients. StartMeterTest disables the run buttons again.
    if (confirmed)
        StartMeterTest();
}

void CRMSAdjustForm::ShowNotice(const Calib::Notice& notice)
{
    ShowMessageBox(this, Text(notice.text), Text(notice.caption), IconOf(notice.icon));
}

void CRMSAdjustForm::OnStdSource()
{
    CStdSourceDlg dlg(this);
    // The dialog starts from the current values, and m_source changes only when it is accepted.
    dlg.SetValues(m_source.phaseVolts, m_source.amps);
    if (dlg.exec() == QDialog::Accepted)
        m_source.Confirm(dlg.Volts(), dlg.Amps());
}

void CRMSAdjustForm::OnOneShot(Command command)
{
    // A null question means no question. Answering No sends nothing.
    if (const char* question = Calib::WipeQuestion(command);
        question && !AskYesNo(this, Text(question), Text(Calib::kWipeCaption)))
        return;
    if (const std::optional<Calib::Notice> notice = Calib::RunOneShot(command))
        ShowNotice(*notice);
}

void CRMSAdjustForm::OnDeadZone()
{
    // Stops any run first, so timer 1 cannot fire while the modal dialog does its own exchanges.
    OnStop();
    OpenDeadZoneDialog();
}

void CRMSAdjustForm::OpenDeadZoneDialog()
{
    CDeadZoneDlg dlg(this);
    dlg.exec();
}

void CRMSAdjustForm::WriteReport()
{
    ReportGridTexts cells;
    // Copies the grid as displayed, header row included.
    for (int r = 0; r < kReportRows; ++r)
        for (int c = 0; c < kReportColumns; ++c)
            cells[r][c] = m_grid->GetCellText(r, c);
    // The report keeps its own language (英文版 or not) whatever the windows speak: its headings
    // and items are the source texts, not the grid's translations of them.
    for (int c = 0; c < kReportColumns; ++c)
        cells[0][c] = QString::fromUtf8(Calib::kColumnHeaders[c]);
    for (int r = 1; r < kReportRows; ++r)
        cells[r][Calib::kColItem] = QString::fromUtf8(Calib::kQuantityRows[r - 1].item);
    const Calib::TestPoint point = CurrentTestPoint();
    // Passes the step indexes, not the step values.
    RunTestReport(this, cells, m_report, point.voltageStep, point.currentStep, m_reportPath);
}

void CRMSAdjustForm::OnHelp()
{
    // The help dialog is created once, as a child of the form, and shown again on later clicks.
    if (!m_help)
        m_help = new CCalibHelpDlg(this);
    m_help->show();
    // Centres the dialog over the form on screen each time it is shown.
    m_help->move(mapToGlobal(rect().center()) - m_help->rect().center());
    m_help->raise();
    m_help->activateWindow();
}
