/*
 * Implements the dead-zone dialog: a settings grid built from DeadZoneLayout and three buttons.
 * Opening the dialog triggers one upload once it shows, and each upload reads the ten registers
 * into column 1. Download collects column 2 and lets DeadZoneWrite check it and build the keyed
 * write. It sends that write and then uploads, so column 1 shows what the meter now holds. Each
 * exchange blocks the user-interface thread for its 200 ms wait.
 */
#include "factory/DeadZoneDlg.h"

#include "factory/DeadZoneCodec.h"
#include "factory/FactoryExchange.h"
#include "settings/SettingGrid.h"
#include "shell/CommFailure.h"
#include "shell/DialogUnits.h"
#include "widgets/CGridCtrl.h"

#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

constexpr int kExchangeWaitMs = 200;

} // namespace

CDeadZoneDlg::CDeadZoneDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("死区设置"));
    setModal(true);
    // Sizes and positions are given in dialog units and turned into pixels by MapDialogRect.
    setFixedSize(MapDialogRect(0, 0, 262, 226).size());

    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(7, 7, 248, 186));
    BuildSettingGrid(*m_grid, DeadZoneLayout());

    m_upload = new QPushButton(tr("上传"), this);
    m_upload->setGeometry(MapDialogRect(27, 203, 50, 14));
    m_download = new QPushButton(tr("下设"), this);
    m_download->setGeometry(MapDialogRect(106, 203, 50, 14));
    m_exit = new QPushButton(tr("退出"), this);
    m_exit->setGeometry(MapDialogRect(185, 203, 50, 14));
    connect(m_upload, &QPushButton::clicked, this, &CDeadZoneDlg::OnUpload);
    connect(m_download, &QPushButton::clicked, this, &CDeadZoneDlg::OnDownload);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void CDeadZoneDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, and the flag keeps the automatic upload to the first one.
    if (m_openingUploadDone)
        return;
    m_openingUploadDone = true;
    // Once the dialog is on the screen, so that a failure box has it behind it.
    QTimer::singleShot(0, this, &CDeadZoneDlg::OnUpload);
}

void CDeadZoneDlg::OnUpload()
{
    std::vector<int> regs;
    // On failure regs stays empty, and the grid keeps its earlier values.
    if (!ReadFactoryRegs(kDeadZoneStart, kDeadZoneCount, kExchangeWaitMs, regs)) {
        ShowCommFailed(this, FormLanguage::Chinese);
        return;
    }
    const std::vector<std::string> texts = DeadZoneTexts(regs);
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_grid->SetCellText(static_cast<int>(i) + 1, 1, QString::fromStdString(texts[i]));
    m_grid->Redraw();
}

void CDeadZoneDlg::OnDownload()
{
    // Ends any cell edit first, so the texts read below include the one being edited.
    m_grid->EndEditing(true);
    std::vector<std::string> settings;
    for (int row = 1; row <= kDeadZoneCount; ++row)
        settings.push_back(m_grid->GetCellText(row, 2).toStdString());
    const SetOutcome outcome = DeadZoneWrite(settings);
    // A refused value sends nothing. The box names the first bad row's problem.
    if (outcome.status != SetOutcome::Write) {
        ShowRefusal(this, outcome.refusal);
        return;
    }
    // The send result is not checked. The upload that follows shows what the meter actually holds.
    SendFactoryWrite(outcome.write, kExchangeWaitMs);
    OnUpload();
}
