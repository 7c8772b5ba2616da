// The workbench as the technician meets it: picked from the navigation bar in internal mode,
// inside the main window at its usual size, in the program's font.
#include "factory/RMSAdjustForm.h"
#include "shell/MainFrame.h"
#include "shell/NavigationTable.h"
#include "shell/OperatingMode.h"

#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

TEST(WorkbenchFrame, FitsTheMainWindowAndShowsAMeterTest)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    meter.sim.SetMeterError(0.1, -2, 0.5);
    meter.sim.SetSource(220, 1, 0, 50);
    g_nMode = 1;
    CNavigationTable navigation;
    RegisterForms(navigation);
    CMainFrame frame(navigation, PortChoices{});
    // The first window's size on a desktop screen; the offscreen screen (800 x 600) would make
    // the first window smaller, and the workbench then scrolls.
    frame.resize(900, 750);
    frame.show();
    ASSERT_TRUE(frame.OpenItem(QStringLiteral("仪表校准")));
    auto* form = qobject_cast<CRMSAdjustForm*>(frame.ActiveForm());
    ASSERT_TRUE(form);
    QTest::qWait(100);

    // Everything in view without scrolling.
    const auto* pane = frame.findChild<QScrollArea*>();
    ASSERT_TRUE(pane);
    EXPECT_GE(pane->viewport()->width(), form->minimumWidth());
    EXPECT_GE(pane->viewport()->height(), form->minimumHeight());
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QRect inPane(w->mapTo(pane->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(pane->viewport()->rect().contains(inPane))
            << w->metaObject()->className() << " " << inPane.x() << "," << inPane.y();
    }

    form->CommandButton(Calib::Command::MeterTest)->click();
    EXPECT_TRUE(WaitUntil([&] { return !form->Grid()->GetCellText(19, 8).isEmpty(); }, 10000));
    frame.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/workbench_in_frame.png"));
    form->CommandButton(Calib::Command::Stop)->click();
    g_nMode = 0;
}
