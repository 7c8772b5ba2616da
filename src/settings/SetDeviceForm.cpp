/*
 * Runs the factory device form: OnInitialUpdate builds every control on one child page and does no
 * meter traffic. Each button handler does its own blocking exchange through ReadFactoryRegs and
 * SendFactoryWrite. Helpers such as SystemConfigWrite, EnergyPresetWrite and SerialWrite turn the
 * controls into a register write or a refusal. Each write is followed by its group's read; the
 * configuration and serial writes then pass the write and the read-back to KeyedWriteConfirmed.
 * Buttons are kept by id in m_buttons so Button can find them, and m_relay mirrors the relay check
 * box.
 */
#include "settings/SetDeviceForm.h"

#include "factory/FactoryExchange.h"
#include "factory/FactoryOutcome.h"
#include "settings/EnergyPresetCodec.h"
#include "settings/MeterInfoCodec.h"
#include "settings/SettingGrid.h"
#include "settings/SystemConfigCodec.h"
#include "shell/CommFailure.h"
#include "shell/DialogUnits.h"
#include "shell/UiText.h"
#include "widgets/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <string>

namespace {

// Reply waits, in milliseconds: 400 for a configuration or counter read, 250 for each of the three
// information reads, and 300 after any write.
constexpr int kReadWaitMs = 400;
constexpr int kInfoReadWaitMs = 250;
constexpr int kWriteWaitMs = 300;

QRect Place(int x, int y, int w, int h)
{
    return MapDialogRect(x, y, w, h);
}

void AddGroupBox(QWidget* page, const QString& title, QRect place)
{
    // Parented to the page with no pointer kept, so it goes when the page is deleted.
    auto* box = new QGroupBox(title, page);
    box->setGeometry(place);
}

// The "设定值" texts of a grid's body rows.
std::vector<std::string> SettingTexts(const CGridCtrl& grid)
{
    // Row 0 is the header and column 2 the setting column; a grid of five rows gives four texts,
    // rows 1 to 4 in order.
    std::vector<std::string> texts;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        texts.push_back(grid.GetCellText(row, 2).toStdString());
    return texts;
}

} // namespace

CSetDeviceForm::CSetDeviceForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 362, 435).size());
}

void CSetDeviceForm::OnInitialUpdate()
{
    // Deleting the page deletes every control on it, so m_buttons is cleared before its pointers
    // can be used again; on the first call m_page is null.
    delete m_page;
    m_buttons.clear();
    m_relay = 0;
    m_page = new QWidget(this);
    m_page->setGeometry(QRect(QPoint(0, 0), minimumSize()));
    // BuildControls must run first: it creates the two grids the next lines fill.
    BuildControls();
    BuildSettingGrid(*m_energyGrid, EnergyPresetLayout());
    BuildSettingGrid(*m_infoGrid, MeterInfoLayout());
    m_page->show();
}

void CSetDeviceForm::BuildControls()
{
    AddGroupBox(m_page, tr("系统配置"), Place(21, 17, 300, 86));
    m_relayCheck = new QCheckBox(tr("继电器"), m_page);
    m_relayCheck->setGeometry(
        Place(77, 35, 44, 10)); // wide enough for its text in the program's font
    AddGroupBox(m_page, tr("电流等级"), Place(164, 32, 74, 42));
    m_currentClass = new QComboBox(m_page);
    // Editable without insertion: typed text stays in the edit field and never becomes a new item.
    m_currentClass->setEditable(true);
    m_currentClass->setInsertPolicy(QComboBox::NoInsert);
    for (const char* text : kCurrentClassTexts)
        m_currentClass->addItem(UiText(text));
    // Starts with no class chosen until a read fills it.
    m_currentClass->setCurrentIndex(-1);
    const QRect combo = Place(173, 47, 48, 69);
    // Only the position and width of the place are used; the height is the combo's own.
    m_currentClass->setGeometry(combo.x(), combo.y(), combo.width(),
                                m_currentClass->sizeHint().height());
    // QT_TR_NOOP only marks the text; AddButton translates it with tr.
    AddButton(kReadConfig, QT_TR_NOOP("上传"), &CSetDeviceForm::OnReadConfig)
        ->setGeometry(Place(88, 82, 50, 14));
    AddButton(kWriteConfig, QT_TR_NOOP("下设"), &CSetDeviceForm::OnWriteConfig)
        ->setGeometry(Place(177, 83, 50, 14));

    // The box reaches 14 units above the grid: room for its title.
    AddGroupBox(m_page, UiText(EnergyPresetLayout().title), Place(22, 106, 300, 130));
    m_energyGrid = new CGridCtrl(m_page);
    m_energyGrid->setGeometry(Place(29, 120, 286, 81));
    AddButton(kReadEnergy, QT_TR_NOOP("上传"), &CSetDeviceForm::OnReadEnergy)
        ->setGeometry(Place(72, 212, 50, 14));
    AddButton(kWriteEnergy, QT_TR_NOOP("下设"), &CSetDeviceForm::OnWriteEnergy)
        ->setGeometry(Place(182, 212, 50, 14));

    AddGroupBox(m_page, UiText(MeterInfoLayout().title), Place(21, 246, 300, 119));
    m_infoGrid = new CGridCtrl(m_page);
    m_infoGrid->setGeometry(Place(42, 262, 258, 75));
    AddButton(kReadMeterInfo, QT_TR_NOOP("上传"), &CSetDeviceForm::OnReadMeterInfo)
        ->setGeometry(Place(77, 345, 50, 14));
    AddButton(kWriteSerial, QT_TR_NOOP("下设"), &CSetDeviceForm::OnWriteSerial)
        ->setGeometry(Place(183, 345, 50, 14));

    // Part of the layout, but never offered: created hidden and disabled.
    for (QPushButton* hidden : {AddButton(kRestoreDefaultCoef, QT_TR_NOOP("恢复默认系数"),
                                          &CSetDeviceForm::OnRestoreDefaultCoef),
                                AddButton(kRestoreUserParams, QT_TR_NOOP("恢复用户参数"),
                                          &CSetDeviceForm::OnRestoreUserParams)}) {
        // Disabled and hidden right after creation; their handlers stay connected.
        hidden->setEnabled(false);
        hidden->hide();
    }
    // Placed after the loop, through the id lookup.
    Button(kRestoreDefaultCoef)->setGeometry(Place(206, 395, 50, 14));
    Button(kRestoreUserParams)->setGeometry(Place(109, 395, 50, 14));
}

QPushButton* CSetDeviceForm::AddButton(ButtonId id, const char* text,
                                       void (CSetDeviceForm::*handler)())
{
    auto* button = new QPushButton(tr(text), m_page);
    connect(button, &QPushButton::clicked, this, handler);
    // The id is recorded so Button can find the button later.
    m_buttons.push_back({id, button});
    return button;
}

QPushButton* CSetDeviceForm::Button(ButtonId id) const
{
    // A linear search; an id never added, or any id before OnInitialUpdate, gives nullptr.
    for (const IdButton& b : m_buttons) {
        if (b.id == id)
            return b.button;
    }
    return nullptr;
}

bool CSetDeviceForm::ReadConfig(std::vector<int>& regs)
{
    // On failure the message is shown and the controls keep what they held.
    if (!ReadFactoryRegs(kSystemConfigStart, kSystemConfigCount, kReadWaitMs, regs)) {
        ShowCommFailed(this, FormLanguage::Chinese);
        return false;
    }
    // When DecodeSystemConfig gives no value, a default-constructed SystemConfig is shown instead.
    const SystemConfig config = DecodeSystemConfig(regs).value_or(SystemConfig{});
    m_currentClass->setCurrentIndex(config.currentClass);
    // Also when the index stays and the operator had typed over the text.
    m_currentClass->setEditText(m_currentClass->itemText(config.currentClass));
    // Normalized to 0 or 1 before it sets the check box.
    m_relay = config.relay ? 1 : 0;
    m_relayCheck->setChecked(m_relay != 0);
    return true;
}

void CSetDeviceForm::OnReadConfig()
{
    std::vector<int> regs;
    ReadConfig(regs);
}

void CSetDeviceForm::OnWriteConfig()
{
    // Taken from the check box before validation, so RelayFlag follows the box even when the write
    // is refused.
    m_relay = m_relayCheck->isChecked() ? 1 : 0;
    const SetOutcome outcome = SystemConfigWrite(
        CurrentClassPosition(m_currentClass->currentText().toStdString()), m_relay != 0);
    if (outcome.status != SetOutcome::Write) {
        ShowRefusal(this, outcome.refusal);
        return;
    }
    SendFactoryWrite(outcome.write, kWriteWaitMs);
    std::vector<int> regs;
    // A failed read-back has already shown its message, so the comparison and the "写入失败!" message
    // come only after a good one.
    if (ReadConfig(regs) && !KeyedWriteConfirmed(outcome.write, regs))
        ShowRefusal(this, WriteFailedRefusal());
}

void CSetDeviceForm::OnReadEnergy()
{
    std::vector<int> regs;
    if (!ReadFactoryRegs(kEnergyCounterStart, kEnergyCounterCount, kReadWaitMs, regs)) {
        ShowCommFailed(this, FormLanguage::Chinese);
        return;
    }
    const std::vector<std::string> texts = EnergyCounterTexts(regs);
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_energyGrid->SetCellText(static_cast<int>(i) + 1, 1, QString::fromStdString(texts[i]));
    m_energyGrid->Redraw();
}

void CSetDeviceForm::OnWriteEnergy()
{
    m_energyGrid->EndEditing(true);
    const SetOutcome outcome = EnergyPresetWrite(SettingTexts(*m_energyGrid));
    if (outcome.status != SetOutcome::Write) {
        ShowRefusal(this, outcome.refusal);
        return;
    }
    SendFactoryWrite(outcome.write, kWriteWaitMs);
    // The energy write is not compared with the read-back; the refreshed counters are all the
    // operator gets.
    OnReadEnergy();
}

std::vector<int> CSetDeviceForm::ReadMeterInfo()
{
    std::vector<int> serial;
    if (!ReadFactoryRegs(kSerialStart, kSerialCount, kInfoReadWaitMs, serial)) {
        ShowCommFailed(this, FormLanguage::Chinese);
        // A failed serial read leaves the grid unchanged and skips both version reads.
        return {};
    }
    m_infoGrid->SetCellText(1, 1, QString::fromStdString(SerialText(serial)));
    // Row 2 gets the software version and row 3 the hardware version, one register each.
    const int versionRows[][2] = {{2, kSoftwareVersionRegister}, {3, kHardwareVersionRegister}};
    for (const auto& [row, reg] : versionRows) {
        std::vector<int> word;
        if (!ReadFactoryRegs(reg, 1, kInfoReadWaitMs, word)) {
            ShowCommFailed(this, FormLanguage::Chinese);
            // The rows already set stay, the redraw still runs and the serial registers are still
            // returned.
            break;
        }
        m_infoGrid->SetCellText(row, 1, QString::fromStdString(VersionText(word[0])));
    }
    m_infoGrid->Redraw();
    return serial;
}

void CSetDeviceForm::OnReadMeterInfo()
{
    ReadMeterInfo();
}

void CSetDeviceForm::OnWriteSerial()
{
    m_infoGrid->EndEditing(true);
    // Only row 1, the serial number, is taken from the setting column.
    const SetOutcome outcome = SerialWrite(m_infoGrid->GetCellText(1, 2).toStdString());
    if (outcome.status != SetOutcome::Write) {
        ShowRefusal(this, outcome.refusal);
        return;
    }
    SendFactoryWrite(outcome.write, kWriteWaitMs);
    const std::vector<int> serial = ReadMeterInfo();
    // An empty result means the serial read failed and its message was shown, so no comparison
    // follows.
    if (!serial.empty() && !KeyedWriteConfirmed(outcome.write, serial))
        ShowRefusal(this, WriteFailedRefusal());
}

void CSetDeviceForm::RestoreCommand(int reg)
{
    // The restore write is sent without checking its result, then the information group is read.
    SendFactoryWrite(RestoreCommandWrite(reg), kWriteWaitMs);
    ReadMeterInfo();
}

void CSetDeviceForm::OnRestoreDefaultCoef()
{
    RestoreCommand(kRestoreDefaultCoefRegister);
}

void CSetDeviceForm::OnRestoreUserParams()
{
    RestoreCommand(kRestoreUserParamsRegister);
}
