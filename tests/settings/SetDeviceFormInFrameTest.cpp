// "设备设置" in the main frame, as an operator in internal mode meets it: the navigation item
// opens the factory device settings form, which reads the simulated meter through the
// connection made in the frame. A picture of the frame is saved for a look.
#include "comm/CommSetDlg.h"
#include "settings/SetDeviceForm.h"
#include "shell/MainFrame.h"
#include "shell/OperatingMode.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QPushButton>

#include <gtest/gtest.h>

TEST(SetDeviceFormInFrame, InternalModeOpensItAndItReadsTheMeter)
{
    SimulatedMeter meter(false);
    ASSERT_TRUE(meter.ok);
    BoxRecorder boxes;
    meter.sim.SetLive(false);
    const int mode = g_nMode;
    g_nMode = 1;

    CNavigationTable navigation;
    RegisterForms(navigation);
    const QString port = QString::fromStdString(meter.sim.PortPath());
    CMainFrame frame(navigation, PortChoices{{port}, port});
    frame.resize(1000, 800);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.SetDialogRunner([](CCommSetDlg& dlg) {
        dlg.OnConnect();
        return dlg.result();
    });
    frame.OnConnect();
    ASSERT_TRUE(g_pPort->IsOpen());

    ASSERT_TRUE(frame.OpenItem(QStringLiteral("设备设置")));
    auto* form = qobject_cast<CSetDeviceForm*>(frame.ActiveForm());
    ASSERT_NE(form, nullptr);
    meter.sim.ClearLog();
    for (auto id :
         {CSetDeviceForm::kReadConfig, CSetDeviceForm::kReadEnergy, CSetDeviceForm::kReadMeterInfo})
        QTest::mouseClick(form->Button(id), Qt::LeftButton);

    EXPECT_EQ(meter.sim.Log().size(), 5u);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(form->InfoGrid()->GetCellText(1, 1), "Sn68012345");
    EXPECT_EQ(form->InfoGrid()->GetCellText(2, 1), "V1.0.5");
    EXPECT_EQ(form->EnergyGrid()->GetCellText(1, 1), "123456.7");
    EXPECT_TRUE(
        frame.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR) + "/set_device_form_in_frame.png"));
    frame.OnStop();
    g_nMode = mode;
}
