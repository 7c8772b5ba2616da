// The phasor and trend docks and the export of a view, in the main window against the
// simulated meter: the docks follow the real-time view's polling, export writes what the view
// shows, and a failed write leaves nothing behind.
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "settings/SetParmForm.h"
#include "shell/MainFrame.h"
#include "shell/NavigationTable.h"
#include "shell/TrafficDock.h"
#include "tests/support/FormTestSupport.h"
#include "views/AlarmCodec.h"
#include "views/CsvExport.h"
#include "views/ExportTable.h"
#include "views/HarmonicChartPage.h"
#include "views/HarmonicForm.h"
#include "views/PhasorDock.h"
#include "views/PhasorWidget.h"
#include "views/TrendDock.h"
#include "views/TrendPlot.h"
#include "widgets/CGridCtrl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <memory>

namespace {

// Answers the save-file dialog with a fixed path.
class SaveAnswer
{
public:
    explicit SaveAnswer(QString path)
    {
        m_previous = SetSaveFileResponder(
            [path](const QString&, const QString&, const QString&) { return path; });
    }
    ~SaveAnswer() { SetSaveFileResponder(m_previous); }

private:
    SaveFileResponder m_previous;
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        ASSERT_TRUE(dir.isValid());
        g_nDeviceAddr = 1;
        RegisterForms(navigation);
        meter.sim.SetSource(230.0, 5.0, 0.0, 50.0);
        const QString port = QString::fromStdString(meter.sim.PortPath());
        frame = std::make_unique<CMainFrame>(navigation, PortChoices{{port}, port});
        frame->SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame->OnConnect();
        frame->resize(1280, 1000);
        frame->show();
    }
    void TearDown() override { g_pPort->Close(); }

    void Picture(const QString& name)
    {
        QCoreApplication::processEvents();
        frame->grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/docks_%1.png").arg(name));
    }

    // Waits for the phasor dock to show a reading taken after this call.
    bool FreshPhasors()
    {
        const std::size_t asked = meter.sim.Log().size();
        return WaitUntil([&] { return meter.sim.Log().size() >= asked + 2; }, 10000);
    }

    SimulatedMeter meter{false};
    BoxRecorder boxes;
    CNavigationTable navigation;
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
};

// The View menu keeps the docks (check marks, hidden at start) and, below separators, the
// export and the language; the menu bar keeps its three popups.
TEST_F(DocksTest, ViewMenuOffersDocksAndExport)
{
    EXPECT_EQ(frame->menuBar()->actions().size(), 3);
    // No dock is made before the operator asks for it.
    EXPECT_EQ(frame->findChild<CPhasorDock*>(), nullptr);
    EXPECT_EQ(frame->findChild<CTrendDock*>(), nullptr);
    EXPECT_EQ(frame->findChild<CTrafficDock*>(), nullptr);
    QMenu* view = frame->menuBar()->actions().at(1)->menu();
    ASSERT_NE(view, nullptr);
    QStringList texts;
    for (const QAction* a : view->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts.mid(3),
              (QStringList{QStringLiteral("Go to(&G)"), QStringLiteral("Traffic(&R)"),
                           QStringLiteral("Phasors"), QStringLiteral("Trend"), QStringLiteral("-"),
                           QStringLiteral("Export view as CSV..."),
                           QStringLiteral("Export view as shown..."), QStringLiteral("-"),
                           QStringLiteral("Language(&L)")}));
    EXPECT_EQ(frame->ExportAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    EXPECT_FALSE(frame->ExportAction()->isEnabled()) << "no view to export yet";
    QAction* phasors = frame->PhasorAction();
    EXPECT_TRUE(phasors->isCheckable());
    EXPECT_FALSE(phasors->isChecked());
    phasors->trigger();
    ASSERT_NE(frame->findChild<CPhasorDock*>(), nullptr);
    EXPECT_TRUE(frame->PhasorDock()->isVisible());
    EXPECT_TRUE(phasors->isChecked());
    EXPECT_EQ(frame->findChild<CTrendDock*>(), nullptr);
    // Closed through its own button, the dock takes the menu's check mark with it.
    frame->PhasorDock()->toggleViewAction()->trigger();
    EXPECT_TRUE(frame->PhasorDock()->isHidden());
    EXPECT_FALSE(phasors->isChecked());
    phasors->trigger();
    EXPECT_TRUE(frame->PhasorDock()->isVisible());
}

// A CT mounted backwards on phase B: the dock names phase B and nothing else; balanced, it
// names nothing. Another view greys it out with the reason.
TEST_F(DocksTest, PhasorDockPointsAtTheReversedCurrent)
{
    frame->PhasorDock()->show();
    frame->TrendDock()->show();
    CPhasorDock* dock = frame->PhasorDock();
    EXPECT_EQ(dock->StatusText(), QStringLiteral("Open Real-time measuring to update"));
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    ASSERT_TRUE(WaitUntil([&] { return dock->Phasors().voltages[0].shown; }, 10000));
    EXPECT_TRUE(dock->Hints().isEmpty()) << dock->Hints().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dock->StatusText().isEmpty());
    FreshPhasors();
    Picture(QStringLiteral("balanced"));

    meter.sim.SetPhaseSource(1, 230.0, 5.0, 180.0);
    ASSERT_TRUE(WaitUntil([&] { return !dock->Hints().isEmpty(); }, 10000));
    EXPECT_EQ(dock->Hints(), QStringList{QStringLiteral("Phase B: current reversed?")});
    const PhasorSet& set = dock->Phasors();
    ASSERT_TRUE(set.currents[1].shown);
    EXPECT_NEAR(set.currents[1].angleDeg, 60.0, 0.5) << "B's current points away from Vb";
    EXPECT_NEAR(set.currents[0].angleDeg, 0.0, 0.5);
    FreshPhasors();
    Picture(QStringLiteral("reversed_ct"));

    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Energy")));
    EXPECT_EQ(dock->StatusText(), QStringLiteral("Open Real-time measuring to update"));
    EXPECT_FALSE(dock->findChild<CPhasorWidget*>()->isEnabled());
    Picture(QStringLiteral("other_view"));
}

// The trend carries the simulator's values; a spell on another view leaves a gap; the cursor
// reads the values back.
TEST_F(DocksTest, TrendShowsTheMetersValuesWithGaps)
{
    meter.sim.SetLive(false);
    meter.sim.SetRegister(0, 23456); // Va 234.56 V
    meter.sim.SetRegister(8, 4321);  // Ic 4.321 A
    CTrendDock* trend = frame->TrendDock();
    trend->show();
    trend->SetWindowIndex(0);
    trend->SetQuantityChosen(10, true);
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    ASSERT_TRUE(WaitUntil([&] { return trend->Ring().Size() >= 3; }, 10000));
    const TrendRing& ring = trend->Ring();
    EXPECT_FLOAT_EQ(ring.Value(ring.Size() - 1, 0), 234.56f);
    EXPECT_FLOAT_EQ(ring.Value(ring.Size() - 1, 10), 4.321f);
    const auto segments = trend->Plot()->Segments(0);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_DOUBLE_EQ(segments[0].back().y(), static_cast<double>(234.56f));

    trend->ShowCursor(ring.Time(ring.Size() - 1));
    EXPECT_TRUE(trend->Readout().contains(QStringLiteral("Va 234.56 V")))
        << trend->Readout().toStdString();
    EXPECT_TRUE(trend->Readout().contains(QStringLiteral("Ic 4.321 A")));

    // Another view for longer than the gap time, then back.
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Energy")));
    EXPECT_FALSE(trend->StatusText().isEmpty());
    const std::size_t before = ring.Size();
    const auto left = std::chrono::steady_clock::now();
    WaitUntil([&] {
        return std::chrono::steady_clock::now() - left >
               std::chrono::milliseconds(kTrendGapMs + 500);
    });
    EXPECT_EQ(ring.Size(), before) << "no readings while another view is current";
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    ASSERT_TRUE(WaitUntil([&] { return ring.Size() >= before + 2; }, 10000));
    EXPECT_EQ(trend->Plot()->Segments(0).size(), 2u);
    Picture(QStringLiteral("trend_gap"));

    // Paused, the window stays while the ring fills.
    trend->SetPaused(true);
    const qint64 end = trend->Plot()->WindowTo();
    const std::size_t paused = ring.Size();
    ASSERT_TRUE(WaitUntil([&] { return ring.Size() > paused; }, 10000));
    EXPECT_EQ(trend->Plot()->WindowTo(), end);
    trend->SetPaused(false);
    EXPECT_GT(trend->Plot()->WindowTo(), end);

    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    {
        SaveAnswer answer(path);
        trend->OnExportCsv();
    }
    const QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("View,Trend,Port,"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Time,Va (V),Vb (V),Vc (V),Ia (A),Ic (A)"));
    const QRegularExpression row(QStringLiteral(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d),234\.56,.*,4\.321$)"));
    EXPECT_TRUE(row.match(lines[2]).hasMatch()) << lines[2].toStdString();
    EXPECT_TRUE(boxes.boxes.empty());
}

// "Export view as shown" writes the grid's texts as they are on the screen; Ctrl+E writes the
// numbers bare, each unit beside its label, under a line naming view, port, address and time.
TEST_F(DocksTest, ExportWritesTheRealTimeGrid)
{
    meter.sim.SetLive(false);
    meter.sim.SetRegister(15, 0xFF9C); // Pa -10.0 W
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    CGridCtrl* grid = frame->ActiveForm()->findChild<CGridCtrl*>();
    ASSERT_TRUE(WaitUntil([&] { return !grid->GetCellText(1, 3).isEmpty(); }, 10000));

    const QString shown = dir.filePath(QStringLiteral("shown.csv"));
    const QString numbers = dir.filePath(QStringLiteral("numbers.csv"));
    {
        SaveAnswer answer(shown);
        frame->OnExportView(true);
    }
    {
        SaveAnswer answer(numbers);
        frame->ExportAction()->trigger();
    }
    EXPECT_TRUE(boxes.boxes.empty());
    const QStringList lines = QString::fromUtf8(ReadAll(shown)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1 + grid->GetRowCount() + 1); // the last line ends, too
    const QString port = QString::fromStdString(meter.sim.PortPath());
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("View,Real-time measuring,Port,%1,Address,1,Time,").arg(port)))
        << lines[0].toStdString();
    for (int r = 0; r < grid->GetRowCount(); ++r) {
        std::vector<std::string> fields;
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            fields.push_back(grid->GetCellText(r, c).toStdString());
        EXPECT_EQ(lines[1 + r] + QStringLiteral("\r\n"), QString::fromStdString(CsvLine(fields)));
    }
    EXPECT_EQ(lines[2], QStringLiteral("Va,230.00V,Pa,-10.0W"));
    const QStringList bare = QString::fromUtf8(ReadAll(numbers)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(bare.size(), lines.size());
    EXPECT_EQ(bare[2], QStringLiteral("Va (V),230.00,Pa (W),-10.0"));
    EXPECT_EQ(bare[20], QStringLiteral("Ia (A),5.000,Sa (va),1150.0"));
}

// The numbers a view exports under a German locale: every value the screen shows with a unit
// is in the file as a bare number with a '.', no field carries a unit or a decimal comma, and
// the alarm, DI/DO and harmonic views write what their colours, lamps and bars show.
TEST_F(DocksTest, EveryViewExportsNumbersASpreadsheetSums)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "run scripts/setup.sh";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    meter.sim.SetInput(1, true);
    const QString views[] = {QStringLiteral("Real-time measuring"),
                             QStringLiteral("Energy"),
                             QStringLiteral("Demand"),
                             QStringLiteral("Harmonic"),
                             QStringLiteral("Alarm"),
                             QStringLiteral("DI/DO"),
                             QStringLiteral("Device parameter")};
    for (const QString& view : views) {
        SCOPED_TRACE(view.toStdString());
        ASSERT_TRUE(frame->OpenItem(view));
        const std::size_t asked = meter.sim.Log().size();
        WaitUntil([&] { return meter.sim.Log().size() >= asked + 4; }, 10000);
        QWidget* form = frame->ActiveForm();
        if (view == QStringLiteral("Harmonic")) {
            auto* harmonic = static_cast<CHarmonicForm*>(form);
            harmonic->TabCtrl()->setCurrentIndex(1);
            ASSERT_TRUE(
                WaitUntil([&] { return !harmonic->VoltagePage()->ShownBars()[2].empty(); }, 10000));
        }
        if (view == QStringLiteral("Device parameter"))
            static_cast<CSetParmForm*>(form)->OnReadSystemInfo();
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        QFile::remove(path);
        {
            SaveAnswer answer(path);
            frame->ExportAction()->trigger();
        }
        ASSERT_TRUE(QFile::exists(path));
        const QString text = QString::fromUtf8(ReadAll(path));
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral(R"("[-+]?\d+,\d)"))))
            << text.toStdString();
        QStringList fields;
        for (const QString& line : text.split(QStringLiteral("\r\n")).mid(1))
            fields << line.split(QLatin1Char(','));
        for (const QString& field : fields) {
            std::string number, unit;
            EXPECT_FALSE(SplitNumberAndUnit(field.toStdString(), &number, &unit))
                << field.toStdString() << " keeps its unit";
        }
        for (const CGridCtrl* grid : form->findChildren<CGridCtrl*>()) {
            if (!grid->isVisibleTo(form))
                continue;
            for (int r = 0; r < grid->GetRowCount(); ++r)
                for (int c = 0; c < grid->GetColumnCount(); ++c) {
                    std::string number, unit;
                    if (SplitNumberAndUnit(grid->GetCellText(r, c).toStdString(), &number, &unit))
                        EXPECT_TRUE(fields.contains(QString::fromStdString(number)))
                            << grid->GetCellText(r, c).toStdString() << " is not in the file";
                }
        }
        if (view == QStringLiteral("Alarm")) {
            const CGridCtrl* grid = form->findChild<CGridCtrl*>();
            for (const AlarmBit& a : g_AlarmBits) {
                const bool red = grid->GetCellBackColour(a.row, a.col) == QColor(255, 0, 0);
                EXPECT_TRUE(text.contains(
                    QStringLiteral("%1,%2\r\n").arg(QString::fromUtf8(a.text)).arg(red ? 1 : 0)))
                    << a.text;
            }
        }
        if (view == QStringLiteral("DI/DO"))
            EXPECT_TRUE(text.contains(QStringLiteral("Digital input,DI1,1\r\n")))
                << text.toStdString();
        if (view == QStringLiteral("Harmonic")) {
            const auto& bars = static_cast<CHarmonicForm*>(form)->VoltagePage()->ShownBars();
            for (const HarmonicBar& bar : bars[2])
                EXPECT_TRUE(text.contains(QStringLiteral("Vc,%1,%2,%\r\n")
                                              .arg(QString::fromStdString(bar.label))
                                              .arg(QString::number(bar.value, 'f', 1))))
                    << bar.label;
        }
        if (view == QStringLiteral("Device parameter")) {
            const qsizetype system = text.indexOf(QStringLiteral("System info"));
            const qsizetype relay = text.indexOf(QStringLiteral("\r\nRelay\r\n"));
            const qsizetype phase = text.indexOf(QStringLiteral("Phase Adjust"));
            EXPECT_TRUE(system > 0 && system < relay && relay < phase) << text.toStdString();
        }
    }
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, previous.c_str());
}

// A write that cannot be made says why and leaves neither the file nor a temporary one: a
// folder that does not exist, and a name already taken by a folder (the rename fails after
// the data was written).
TEST_F(DocksTest, FailedExportSaysWhyAndLeavesNothing)
{
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.csv")));
    const QString paths[] = {dir.filePath(QStringLiteral("missing/view.csv")),
                             dir.filePath(QStringLiteral("taken.csv"))};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        boxes.boxes.clear();
        {
            SaveAnswer answer(path);
            frame->OnExportView();
        }
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const MessageRecord& box = boxes.boxes[0];
        EXPECT_EQ(box.text, QStringLiteral("Can't write %1!").arg(path));
        EXPECT_EQ(box.caption, QStringLiteral("Warning"));
        EXPECT_EQ(box.icon, MsgIcon::Stop);
        EXPECT_FALSE(box.detail.isEmpty());
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("taken.csv")});
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("taken.csv"))).isEmpty());
    }
}

// The phasor picture saves as a PNG that reads back at the dock's size.
TEST_F(DocksTest, PhasorPictureSavesAsPng)
{
    frame->PhasorDock()->show();
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    ASSERT_TRUE(WaitUntil([&] { return frame->PhasorDock()->Phasors().voltages[0].shown; }, 10000));
    const QString path = dir.filePath(QStringLiteral("phasors.png"));
    {
        SaveAnswer answer(path);
        frame->PhasorDock()->OnSavePicture();
    }
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), frame->PhasorDock()->Picture()->size() *
                                frame->PhasorDock()->Picture()->devicePixelRatioF());
}

} // namespace
