#pragma once

#include "comm/Exchange.h"
#include "shell/FormBase.h"
#include "views/DioCodec.h"
#include "views/ExportSource.h"

#include <array>

class CLedCtrl;
class QCheckBox;
class QPushButton;

// The DI/DO view: lamps for the two digital inputs and the two relay outputs, and a relay test.
// The timer alternates two requests, the inputs (function 2) and the relay state word in
// register 38 (function 3); a toggle shared by every instance says which reply a tick expects.
// "Testing" stops the timer, writes the wanted state of relay 0 then relay 1 twice, 200 ms
// apart, and starts the timer again. Failed replies change no lamp and show no message.
class CStatusForm : public CFormBase, public CExportSource
{
    Q_OBJECT
public:
    explicit CStatusForm(QWidget* parent = nullptr);

    // Builds the lamps and the check boxes (both unchecked), sends the one coil read of the
    // opening and starts the 500 ms timer.
    void OnInitialUpdate() override;

    // Index 0 or 1; null outside that range or before the initial update.
    CLedCtrl* InputLamp(int i) const;
    CLedCtrl* RelayLamp(int i) const;
    QCheckBox* RelayCheck(int i) const;
    CLedCtrl* LegendOnLamp() const { return m_legendOn; }
    CLedCtrl* LegendOffLamp() const { return m_legendOff; }
    QPushButton* TestButton() const { return m_testButton; }

    // The shared request toggle: -1 before any DI/DO view has ticked, then 0 or 1.
    static int RequestToggle() { return s_toggle; }

    // The inputs and relays as the lamps show them (empty states before their first reply).
    std::optional<std::vector<GridTexts>> ExportTables() const override;

protected:
    void OnTimer1() override;

private:
    void BuildControls();
    void TransferChecks();
    void OnCheckClicked(int relay);
    void OnTesting();

    static int s_toggle;

    std::array<int, 2> m_wanted{}; // wanted state of relay 0 and relay 1 (0 or 1)
    QWidget* m_body = nullptr;     // child widget holding every control below
    std::array<CLedCtrl*, 2> m_relayLamps{};
    std::array<CLedCtrl*, 2> m_inputLamps{};
    CLedCtrl* m_legendOff = nullptr;
    CLedCtrl* m_legendOn = nullptr;
    std::array<QCheckBox*, 2> m_checks{};
    QPushButton* m_testButton = nullptr;
    PollCycle m_poll;
    std::optional<DioLamps> m_inputsShown; // what the lamps show, once a reply set them
    std::optional<DioLamps> m_relaysShown;
};
