#include "settings/SetAlarmForm.h"

#include "settings/SettingExchange.h"
#include "settings/SettingGrid.h"
#include "shell/CommFailure.h"
#include "shell/DialogUnits.h"
#include "widgets/CGridCtrl.h"

#include <QPushButton>

#include <vector>

CSetAlarmForm::CSetAlarmForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 401, 344).size());
}

void CSetAlarmForm::OnInitialUpdate()
{
    delete m_grid;
    delete m_read;
    delete m_set;

    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(18, 21, 353, 207));
    BuildSettingGrid(*m_grid, m_codec.Layout());
    m_grid->show();
    m_read = new QPushButton(QString::fromLatin1(kReadButtonText), this);
    m_read->setGeometry(MapDialogRect(92, 264, 50, 14));
    connect(m_read, &QPushButton::clicked, this, &CSetAlarmForm::OnReadAlarmParams);
    m_read->show();
    m_set = new QPushButton(QString::fromLatin1(kSetButtonText), this);
    m_set->setGeometry(MapDialogRect(200, 264, 50, 14));
    connect(m_set, &QPushButton::clicked, this, &CSetAlarmForm::OnSetAlarmParams);
    m_set->show();

    ReadBlock(true);
}

void CSetAlarmForm::ReadBlock(bool alsoSettings)
{
    std::vector<int> regs;
    if (!ReadSettingBlock(m_codec, regs)) {
        ShowCommFailed(this);
        return;
    }
    const FieldValues values = m_codec.Decode(regs);
    ShowFieldValues(*m_grid, m_codec.Layout(), values, FieldColumn::Initial);
    if (alsoSettings)
        ShowFieldValues(*m_grid, m_codec.Layout(), values, FieldColumn::Setting);
}

void CSetAlarmForm::OnReadAlarmParams()
{
    m_grid->EndEditing(true);
    ReadBlock(false);
}

void CSetAlarmForm::OnSetAlarmParams()
{
    m_grid->EndEditing(true);
    m_grid->Redraw();
    const SetOutcome outcome =
        m_codec.Validate(CollectSettings(*m_grid, m_codec.Layout()), std::span<const int>());
    if (outcome.status != SetOutcome::Write) {
        ShowRefusal(this,
                    outcome.status == SetOutcome::Refused ? outcome.refusal : CommFailedRefusal());
        return;
    }
    SendSettingWrite(outcome.write);
    ReadBlock(false);
}
