/*
 * Runs the parameter form of three setting groups, system info, relay and phase adjust, each with
 * a group box, a grid and a Read and a Set button, indexed by Group in m_groups and m_fill. Block
 * picks the codec of a group. ReadGroup is the shared read path, used by Read, by the read-back
 * after a Set and by the address probe; for system info it keeps the registers with the link they
 * came from, which LastReadFor hands to Validate. SetGroup validates, reads the block when
 * Validate asks for it, writes and reads back, and passes a failed system-info read-back to
 * ReportUnconfirmedSystemWrite.
 */
#include "settings/SetParmForm.h"

#include "comm/CommGlobals.h"
#include "settings/LinkChange.h"
#include "settings/SettingExchange.h"
#include "settings/SettingGrid.h"
#include "shell/CommFailure.h"
#include "shell/DialogUnits.h"
#include "shell/UiText.h"
#include "widgets/CGridCtrl.h"

#include <QGroupBox>
#include <QPushButton>

#include <span>

namespace {

// Where each group's controls sit, in dialog units (x, y, width, height).
struct GroupPlace
{
    int box[4];
    int grid[4];
    int read[4];
    int set[4];
};

// Indexed by Group value; the y positions 15, 155 and 290 give the top-to-bottom order that
// kScreenOrder repeats.
constexpr GroupPlace kPlaces[CSetParmForm::kGroupCount] = {
    {{7, 15, 363, 115}, {17, 28, 344, 70}, {75, 108, 50, 14}, {220, 108, 50, 14}},
    {{7, 155, 363, 115}, {17, 167, 344, 70}, {75, 250, 50, 14}, {220, 250, 50, 14}},
    {{7, 290, 363, 115}, {17, 306, 344, 70}, {75, 386, 50, 14}, {220, 385, 50, 14}},
};

// The grids are set up in this order.
constexpr CSetParmForm::Group kBuildOrder[] = {CSetParmForm::kSystemInfo,
                                               CSetParmForm::kPhaseAdjust, CSetParmForm::kRelay};

// The groups top to bottom, as kPlaces puts them.
constexpr CSetParmForm::Group kScreenOrder[] = {CSetParmForm::kSystemInfo, CSetParmForm::kRelay,
                                                CSetParmForm::kPhaseAdjust};

QRect Place(const int (&r)[4])
{
    return MapDialogRect(r[0], r[1], r[2], r[3]);
}

} // namespace

CSetParmForm::CSetParmForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 387, 419).size());
}

void CSetParmForm::OnInitialUpdate()
{
    for (Controls& controls : m_groups) {
        // Buttons, grid and box of an earlier run are deleted and the pointers nulled; on the
        // first call they are already null.
        delete controls.read;
        delete controls.set;
        delete controls.grid;
        delete controls.box;
        controls = Controls();
    }
    // Cleared so LastReadFor gives nothing until system info is read again.
    m_lastSystemRead.clear();
    for (Group group : kBuildOrder) {
        BuildGroup(group);
        // Nothing is read here; each group's fill state starts from its block's defaults.
        m_fill[group].Reset(Block(group).Defaults());
    }
    // Tab walks the groups as they stand on the screen, each grid before its buttons.
    QWidget* previous = nullptr;
    // Chains nine widgets with eight setTabOrder calls: the system grid, Read and Set, then the
    // relay ones, then the phase ones.
    for (Group group : kScreenOrder)
        for (QWidget* w : {static_cast<QWidget*>(m_groups[group].grid),
                           static_cast<QWidget*>(m_groups[group].read),
                           static_cast<QWidget*>(m_groups[group].set)}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
}

void CSetParmForm::BuildGroup(Group group)
{
    const GroupPlace& place = kPlaces[group];
    const GridLayout& layout = Block(group).Layout();
    Controls& c = m_groups[group];
    c.box = new QGroupBox(UiText(layout.title), this);
    c.box->setGeometry(Place(place.box));
    c.box->show();
    c.grid = new CGridCtrl(this);
    c.grid->setGeometry(Place(place.grid));
    BuildSettingGrid(*c.grid, layout);
    c.grid->show();
    c.read = new QPushButton(UiText(kReadButtonText), this);
    c.read->setGeometry(Place(place.read));
    c.read->show();
    c.set = new QPushButton(UiText(kSetButtonText), this);
    c.set->setGeometry(Place(place.set));
    c.set->show();

    // Indexed by Group, like kPlaces, so each group's buttons reach its own handlers; entries must
    // stay in that order.
    static constexpr void (CSetParmForm::*kRead[kGroupCount])() = {
        &CSetParmForm::OnReadSystemInfo, &CSetParmForm::OnReadRelay,
        &CSetParmForm::OnReadPhaseAdjust};
    static constexpr void (CSetParmForm::*kSet[kGroupCount])() = {
        &CSetParmForm::OnSetSystemInfo, &CSetParmForm::OnSetRelay, &CSetParmForm::OnSetPhaseAdjust};
    connect(c.read, &QPushButton::clicked, this, kRead[group]);
    connect(c.set, &QPushButton::clicked, this, kSet[group]);
}

const SettingBlock& CSetParmForm::Block(Group group) const
{
    switch (group) {
    case kRelay:
        return m_relay;
    case kPhaseAdjust:
        return m_phase;
    case kSystemInfo:
    case kGroupCount:
        break;
    }
    // kSystemInfo, kGroupCount and any other value all give the system-info block.
    return m_systemInfo;
}

CGridCtrl* CSetParmForm::Grid(Group group) const
{
    // A group outside 0 to kGroupCount − 1 gives nullptr instead of indexing past m_groups.
    return group >= 0 && group < kGroupCount ? m_groups[group].grid : nullptr;
}

QPushButton* CSetParmForm::ReadButton(Group group) const
{
    return group >= 0 && group < kGroupCount ? m_groups[group].read : nullptr;
}

QPushButton* CSetParmForm::SetButton(Group group) const
{
    return group >= 0 && group < kGroupCount ? m_groups[group].set : nullptr;
}

void CSetParmForm::OnReadSystemInfo()
{
    ReadGroupOrWarn(kSystemInfo);
}

void CSetParmForm::OnSetSystemInfo()
{
    SetGroup(kSystemInfo);
}

void CSetParmForm::OnReadRelay()
{
    ReadGroupOrWarn(kRelay);
}

void CSetParmForm::OnSetRelay()
{
    SetGroup(kRelay);
}

void CSetParmForm::OnReadPhaseAdjust()
{
    ReadGroupOrWarn(kPhaseAdjust);
}

void CSetParmForm::OnSetPhaseAdjust()
{
    SetGroup(kPhaseAdjust);
}

bool CSetParmForm::ReadGroup(Group group, ReadPurpose purpose)
{
    const SettingBlock& block = Block(group);
    std::vector<int> regs;
    // A failed read changes nothing on screen; the caller chooses the message.
    if (!ReadSettingBlock(block, regs))
        return false;
    CGridCtrl& grid = *m_groups[group].grid;
    const FieldValues read = block.Decode(regs);
    const LinkIdentity link = CurrentLink();
    ShowFieldValues(grid, block.Layout(), read, FieldColumn::Initial);
    const FieldValues settings =
        purpose == ReadPurpose::AfterSet
            ? m_fill[group].AfterSet(read, link)
            : m_fill[group].AfterRead(CollectSettings(grid, block.Layout()), read, link);
    ShowFieldValues(grid, block.Layout(), settings, FieldColumn::Setting);
    // Only system info keeps its registers, together with the link they were read on.
    if (group == kSystemInfo) {
        m_lastSystemRead = std::move(regs);
        m_lastSystemLink = link;
    }
    return true;
}

void CSetParmForm::ReadGroupOrWarn(Group group)
{
    m_groups[group].grid->EndEditing(true);
    if (!ReadGroup(group, ReadPurpose::Read))
        ShowCommFailed(this);
}

std::span<const int> CSetParmForm::LastReadFor(Group group) const
{
    // Registers 203 and 204 of another meter, or of this one before a reconnection, are not
    // this meter's.
    if (group != kSystemInfo || !(m_lastSystemLink == CurrentLink()))
        return {};
    return m_lastSystemRead;
}

void CSetParmForm::SetGroup(Group group)
{
    CGridCtrl& grid = *m_groups[group].grid;
    grid.EndEditing(true);
    const SettingBlock& block = Block(group);
    const FieldValues in = CollectSettings(grid, block.Layout());

    // Cells never filled from this meter hold nothing to judge: ask for a read first.
    if (const auto refusal = m_fill[group].RefuseSet(CurrentLink())) {
        ShowRefusal(this, *refusal);
        return;
    }
    SetOutcome outcome = block.Validate(in, LastReadFor(group));
    if (outcome.status == SetOutcome::Refused) {
        ShowRefusal(this, outcome.refusal);
        return;
    }
    // The block is read once, the system-info copy refreshed, and Validate run again on those
    // registers; a second NeedsRead ends as a communication failure below.
    if (outcome.status == SetOutcome::NeedsRead) {
        // The write carries registers the form does not show: take them from the meter.
        std::vector<int> regs;
        if (!ReadSettingBlock(block, regs)) {
            ShowRefusal(this, CommFailedRefusal());
            return;
        }
        if (group == kSystemInfo) {
            m_lastSystemRead = regs;
            m_lastSystemLink = CurrentLink();
        }
        outcome = block.Validate(in, regs);
    }
    if (outcome.status == SetOutcome::Refused) {
        ShowRefusal(this, outcome.refusal);
        return;
    }
    if (outcome.status != SetOutcome::Write) {
        ShowRefusal(this, CommFailedRefusal());
        return;
    }

    // Whether the write went out is kept for the report when the read-back fails.
    const bool sent = SendSettingWrite(outcome.write);
    // A good read-back refills both columns and needs no message.
    if (ReadGroup(group, ReadPurpose::AfterSet))
        return;
    if (group == kSystemInfo)
        ReportUnconfirmedSystemWrite(outcome.write, sent);
    else
        ShowCommFailed(this);
}

void CSetParmForm::ReportUnconfirmedSystemWrite(const RegisterWrite& write, bool sent)
{
    const LinkChange change = LinkChangeOf(write, g_nDeviceAddr, BaudForIndex(g_nBaudIndex));
    // Address changed with the baud rate unchanged: the form reads at the new address, for example
    // 5 instead of 1, and restores the connected address afterwards whether or not the meter
    // answers.
    if (sent && change.addressChanged && !change.baudChanged) {
        // A meter that took its new address at once answers there.
        const int connected = g_nDeviceAddr;
        g_nDeviceAddr = change.address;
        const bool answered = ReadGroup(kSystemInfo, ReadPurpose::AfterSet);
        g_nDeviceAddr = connected;
        if (answered) {
            ShowRefusal(this, MovedAddressNotice(change.address));
            return;
        }
    } else if (sent && change.baudChanged) {
        ShowRefusal(this, UnconfirmedMoveRefusal(change));
        return;
    }
    // Reached when nothing was sent, when neither address nor baud changed, or when the probe at
    // the new address got no answer.
    ShowCommFailed(this);
}
