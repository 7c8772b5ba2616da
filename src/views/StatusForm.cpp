/*
 * Runs the DI/DO page as controls placed in dialog units and polls the meter in a two-step cycle.
 * OnInitialUpdate rebuilds the controls, sends one coil read and starts the timer. Each OnTimer1
 * takes the reply to the request the previous tick sent, turns it into two lamps and sends the
 * other request. A branch uses a reply only when LastKind matches the request it expects. The
 * check boxes only record the wanted relay states; OnTesting writes them while the timer is
 * stopped. ExportTables reports the states the lamps last took from a reply.
 */
#include "views/StatusForm.h"

#include "shell/DialogUnits.h"
#include "shell/UiText.h"
#include "views/DioCodec.h"
#include "views/LedCtrl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>
#include <span>

namespace {

constexpr int kReplyBuffer = 200;
constexpr int kLampPeriodMs = 200;
constexpr int kLampSize = 22; // dialog units, square

CLedCtrl* MakeLamp(QWidget* parent, int x, int y)
{
    auto* lamp = new CLedCtrl(parent);
    // Lamps are square: kLampSize dialog units each way, mapped to pixels by MapDialogRect.
    lamp->setGeometry(MapDialogRect(x, y, kLampSize, kLampSize));
    return lamp;
}

// A lamp's name, centred over it.
void LabelAbove(QWidget* parent, const char* text, int lampX, int lampY)
{
    auto* label = new QLabel(UiText(text), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The label starts 9 units left of the lamp and is 18 units wider, so both share a centre; its
    // bottom lies 2 units above the lamp (y - 12 + 10).
    label->setGeometry(MapDialogRect(lampX - 9, lampY - 12, kLampSize + 18, 10));
}

// A legend lamp's meaning, to its right.
void LabelRight(QWidget* parent, const char* text, int lampX, int lampY)
{
    auto* label = new QLabel(UiText(text), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label starts 6 units past the lamp's right edge and 6 units down, which puts its 10-unit
    // height inside the 22-unit lamp.
    label->setGeometry(MapDialogRect(lampX + kLampSize + 6, lampY + 6, 30, 10));
}

void ShowLamps(const std::array<CLedCtrl*, 2>& lamps, const std::optional<DioLamps>& states)
{
    // A reply that gave no decoded states leaves both lamps as they were.
    if (!states)
        return;
    for (int i = 0; i < 2; ++i) {
        if ((*states)[i])
            lamps[i]->SetOn();
        else
            lamps[i]->SetOff();
    }
}

} // namespace

int CStatusForm::s_toggle = -1;

CStatusForm::CStatusForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 394, 348).size());
}

CLedCtrl* CStatusForm::InputLamp(int i) const
{
    // The arrays start as nulls, so this also returns null before BuildControls has run.
    return i == 0 || i == 1 ? m_inputLamps[i] : nullptr;
}

CLedCtrl* CStatusForm::RelayLamp(int i) const
{
    return i == 0 || i == 1 ? m_relayLamps[i] : nullptr;
}

QCheckBox* CStatusForm::RelayCheck(int i) const
{
    return i == 0 || i == 1 ? m_checks[i] : nullptr;
}

void CStatusForm::BuildControls()
{
    // Deleting the old body also deletes every control parented to it, so a repeated initial
    // update replaces the controls instead of stacking a second set.
    delete m_body;
    m_body = new QWidget(this);
    // The body covers the form's minimum size, the 394 × 348 dialog-unit area that all the
    // positions below refer to.
    m_body->setGeometry(QRect(QPoint(0, 0), minimumSize()));
    QWidget* b = m_body;

    (new QGroupBox(UiText(kDioInputGroup), b))->setGeometry(MapDialogRect(25, 26, 317, 84));
    (new QGroupBox(UiText(kDioRelayGroup), b))->setGeometry(MapDialogRect(27, 146, 317, 102));
    (new QGroupBox(UiText(kDioRemarkGroup), b))->setGeometry(MapDialogRect(249, 257, 94, 77));

    static constexpr int kInputX[2] = {102, 144};
    static constexpr int kRelayX[2] = {101, 143};
    static constexpr int kCheckX[2] = {105, 149};
    for (int i = 0; i < 2; ++i) {
        m_inputLamps[i] = MakeLamp(b, kInputX[i], 66);
        LabelAbove(b, kDioInputLabels[i], kInputX[i], 66);
        m_relayLamps[i] = MakeLamp(b, kRelayX[i], 181);
        LabelAbove(b, kDioRelayLabels[i], kRelayX[i], 181);
        m_checks[i] = new QCheckBox(UiText(RelayCheckText(false)), b);
        m_checks[i]->setGeometry(MapDialogRect(kCheckX[i], 221, 36, 10));
        // i is captured by value, so each box reports its own relay.
        connect(m_checks[i], &QCheckBox::clicked, this, [this, i] { OnCheckClicked(i); });
    }
    m_testButton = new QPushButton(UiText(kDioTestButton), b);
    m_testButton->setGeometry(MapDialogRect(239, 219, 50, 22));
    connect(m_testButton, &QPushButton::clicked, this, &CStatusForm::OnTesting);

    m_legendOn = MakeLamp(b, 260, 270);
    LabelRight(b, "ON", 260, 270);
    m_legendOff = MakeLamp(b, 260, 305);
    LabelRight(b, "OFF", 260, 305);
    m_body->show();
}

void CStatusForm::OnInitialUpdate()
{
    // The timer is stopped first, so no tick touches lamps while they are being replaced.
    KillTimer1();
    m_wanted = {};
    // Cleared so that an export before the new controls get their first reply shows empty states.
    m_inputsShown.reset();
    m_relaysShown.reset();
    BuildControls();

    for (CLedCtrl* lamp : {m_legendOn, m_legendOff})
        lamp->Init(LedGeometry::Red, LedGeometry::Circular, kLampPeriodMs);
    m_legendOn->SetOn();
    m_legendOff->SetOff();
    for (const auto& lamps : {m_inputLamps, m_relayLamps}) {
        for (CLedCtrl* lamp : lamps) {
            lamp->Init(LedGeometry::Red, LedGeometry::Circular, kLampPeriodMs);
            lamp->SetOff();
        }
    }

    m_poll = PollCycle();
    m_poll.SendReadCoils(kDioCoilsBlock.start, kDioCoilsBlock.count);
    SetTimer1(kDioPeriodMs);
}

void CStatusForm::OnTimer1()
{
    // s_toggle is static, so with two DI/DO views open, each view's tick also advances the other's
    // expectation; the LastKind checks below keep a reply of the wrong kind away from the lamps.
    s_toggle = NextDioToggle(s_toggle);
    // Bits arrive eight to a byte: room for a whole data byte.
    std::array<int, 16> values{};
    const bool received =
        m_poll.ReceiveReply(values.data(), static_cast<int>(values.size()), kReplyBuffer);
    if (s_toggle == 0) {
        // The previous tick asked for register 38.
        if (received && m_poll.LastKind() == RequestKind::ReadRegs) {
            // Only the first kDioRelayStateBlock.count values are decoded. When DecodeRelayLamps
            // returns no value, both the lamps and m_relaysShown keep their last state.
            const auto lamps =
                DecodeRelayLamps(std::span(values.data(), kDioRelayStateBlock.count));
            ShowLamps(m_relayLamps, lamps);
            if (lamps)
                m_relaysShown = lamps;
        }
        // This request is the one the next tick, in the other branch, expects to receive.
        m_poll.SendReadInputs(kDioInputsBlock.start, kDioInputsBlock.count);
    } else {
        // The previous tick asked for the inputs.
        if (received && m_poll.LastKind() == RequestKind::ReadInputs) {
            const auto lamps = DecodeInputLamps(std::span(values.data(), kDioInputsBlock.count));
            ShowLamps(m_inputLamps, lamps);
            if (lamps)
                m_inputsShown = lamps;
        }
        m_poll.SendReadRegs(kDioRelayStateBlock.start, kDioRelayStateBlock.count);
    }
}

void CStatusForm::TransferChecks()
{
    // Reads the boxes at the moment of the call, so a test always uses what the boxes show.
    for (int i = 0; i < 2; ++i)
        m_wanted[i] = m_checks[i]->isChecked() ? 1 : 0;
}

void CStatusForm::OnCheckClicked(int relay)
{
    TransferChecks();
    // The caption follows the box's new state through RelayCheckText.
    m_checks[relay]->setText(UiText(RelayCheckText(m_checks[relay]->isChecked())));
}

void CStatusForm::OnTesting()
{
    TransferChecks();
    // With the timer stopped, no poll request or reply runs between the coil writes; SleepMs waits
    // kDioCoilWriteWaitMs after each one.
    KillTimer1();
    // RelayTestSequence decides how many writes there are and in what order, from the two wanted
    // states.
    for (const CoilWrite& w : RelayTestSequence(m_wanted[0] != 0, m_wanted[1] != 0)) {
        SendWriteCoil(w.coil, w.on);
        SleepMs(kDioCoilWriteWaitMs);
    }
    SetTimer1(kDioPeriodMs);
}

std::optional<std::vector<GridTexts>> CStatusForm::ExportTables() const
{
    // One table; any state not yet received is passed on as an empty optional.
    return std::vector<GridTexts>{DioExportRows(m_inputsShown, m_relaysShown)};
}
