/*
 * Runs the Alarm parameter form: OnInitialUpdate builds the grid and the Read and Set buttons,
 * seeds m_fill with the codec defaults and reads once. ReadBlock is the only read path, used at
 * open, by Read and after every Set; m_fill carries the state between calls and decides what each
 * setting cell gets. Set ends any edit, asks m_fill whether a Set is allowed, validates the
 * collected settings, sends the write and reads the block back.
 */
#include "settings/SetAlarmForm.h"

#include "comm/CommGlobals.h"
#include "settings/SettingExchange.h"
#include "settings/SettingGrid.h"
#include "shell/CommFailure.h"
#include "shell/DialogUnits.h"
#include "shell/UiText.h"
#include "widgets/CGridCtrl.h"

#include <QPushButton>

#include <vector>

CSetAlarmForm::CSetAlarmForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 401, 344).size());
}

void CSetAlarmForm::OnInitialUpdate()
{
    // Removes the widgets of an earlier run so a second call builds afresh; on the first call the
    // pointers are null and the deletes do nothing.
    delete m_grid;
    delete m_read;
    delete m_set;

    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(18, 21, 353, 207));
    BuildSettingGrid(*m_grid, m_codec.Layout());
    m_grid->show();
    m_read = new QPushButton(UiText(kReadButtonText), this);
    m_read->setGeometry(MapDialogRect(92, 264, 50, 14));
    connect(m_read, &QPushButton::clicked, this, &CSetAlarmForm::OnReadAlarmParams);
    m_read->show();
    m_set = new QPushButton(UiText(kSetButtonText), this);
    m_set->setGeometry(MapDialogRect(200, 264, 50, 14));
    connect(m_set, &QPushButton::clicked, this, &CSetAlarmForm::OnSetAlarmParams);
    m_set->show();

    // The reset has to come before ReadBlock, which hands the read to m_fill.
    m_fill.Reset(m_codec.Defaults());
    ReadBlock(false);
}

void CSetAlarmForm::ReadBlock(bool afterSet)
{
    std::vector<int> regs;
    // Without an open port nothing is exchanged and the grid is left as it was.
    if (!g_pPort->IsOpen()) {
        ShowNotConnected(this);
        return;
    }
    if (!ReadSettingBlock(m_codec, regs)) {
        ShowCommFailed(this);
        return;
    }
    const GridLayout& layout = m_codec.Layout();
    const FieldValues read = m_codec.Decode(regs);
    const LinkIdentity link = CurrentLink();
    ShowFieldValues(*m_grid, layout, read, FieldColumn::Initial);
    // After a Set every setting cell takes the read value; after a plain read the operator's
    // current cells go in as well, so that m_fill can keep the ones they edited.
    const FieldValues settings =
        afterSet ? m_fill.AfterSet(read, link)
                 : m_fill.AfterRead(CollectSettings(*m_grid, layout), read, link);
    ShowFieldValues(*m_grid, layout, settings, FieldColumn::Setting);
}

void CSetAlarmForm::OnReadAlarmParams()
{
    // Ends any cell edit in progress before the grid is refilled.
    m_grid->EndEditing(true);
    ReadBlock(false);
}

void CSetAlarmForm::OnSetAlarmParams()
{
    m_grid->EndEditing(true);
    m_grid->Redraw();
    // Cells never filled from this meter hold nothing to judge: ask for a read first.
    if (const auto refusal = m_fill.RefuseSet(CurrentLink())) {
        ShowRefusal(this, *refusal);
        return;
    }
    const SetOutcome outcome =
        m_codec.Validate(CollectSettings(*m_grid, m_codec.Layout()), std::span<const int>());
    if (outcome.status != SetOutcome::Write) {
        ShowRefusal(this,
                    outcome.status == SetOutcome::Refused ? outcome.refusal : CommFailedRefusal());
        return;
    }
    // The send result is not checked here; the read-back that follows shows what the meter now
    // holds or the failure message.
    SendSettingWrite(outcome.write);
    ReadBlock(true);
}
