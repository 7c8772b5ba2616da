// What the four monitoring forms share: their layout, opening with no meter, a second initial
// update, polling at their period, and failed replies that change nothing.
#include "form_monitor_support.h"
#include "form_scripted_meter.h"
#include "shell/DialogUnits.h"
#include "views/AlarmForm.h"
#include "views/DMDForm.h"
#include "views/MeasuresForm.h"
#include "views/TimeEForm.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace {

using Regs = std::vector<std::pair<int, int>>;
using Probe = std::function<QString(const CGridCtrl&)>;

struct Spot
{
    int row;
    int col;
    const char* text;
};

struct FormKind
{
    const char* name;
    std::function<std::unique_ptr<CFormBase>()> make;
    QSize dialog; // dialog units
    QRect grid;   // dialog units
    int rows;
    int cols;
    bool editable;
    int fixedTexts;          // non-empty cells of a form that never received a value
    std::vector<Spot> spots; // some of the fixed texts
    bool opensWithExchange;  // demand (CT ratio) and alarm (link test)
    int periodMs;
    int firstRequest; // start register of the opening request
    int firstCount;
    Probe probe;     // what the test watches
    Regs setA, setB; // registers giving two different probe readings
    QString a, b;
};

QString RedCells(const CGridCtrl& grid)
{
    QStringList red;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (ShownBack(grid, r, c) == kRed)
                red << QStringLiteral("%1,%2").arg(r).arg(c);
    return red.join(' ');
}

const std::vector<FormKind>& Kinds()
{
    static const std::vector<FormKind> kinds = {
        {"measures",
         [] { return std::make_unique<CMeasuresForm>(); },
         {458, 530},
         {23, 7, 406, 471},
         35,
         4,
         false,
         39,
         {{0, 0, "Vph-N"},
          {9, 0, "Vph-ph"},
          {18, 0, "Current"},
          {31, 0, "Frequency"},
          {0, 2, "Active power"},
          {27, 2, "Power factor"},
          {1, 0, "Va"},
          {32, 0, "F"},
          {25, 2, "Stot"},
          {34, 2, "PFtot"}},
         false,
         600,
         0,
         51,
         [](const CGridCtrl& g) { return ValueRightOf(g, "Va"); },
         {{41, 1}, {0, 23000}},
         {{0, 22000}},
         "230.00V",
         "220.00V"},
        {"energy",
         [] { return std::make_unique<CTimeEForm>(); },
         {399, 302},
         {29, 22, 324, 152},
         4,
         3,
         true,
         5,
         {{0, 1, "kWh"}, {0, 2, "kvarh"}, {1, 0, "Imp"}, {2, 0, "Exp"}, {3, 0, "Tot"}},
         false,
         1000,
         25,
         12,
         [](const CGridCtrl& g) { return g.GetCellText(1, 1); },
         {{29, 100}, {30, 0}},
         {{29, 200}},
         "10.0kWh",
         "20.0kWh"},
        {"demand",
         [] { return std::make_unique<CDMDForm>(); },
         {435, 341},
         {18, 13, 403, 271},
         12,
         5,
         false,
         20,
         {{0, 2, "Real-time demand"},
          {6, 2, "Max. demand"},
          {1, 0, "Current"},
          {7, 3, "Power"},
          {2, 0, "Ia:"},
          {10, 3, "Pc:"},
          {5, 3, "Ptot:"},
          {11, 3, "Ptot:"}},
         true,
         500,
         40,
         2,
         [](const CGridCtrl& g) { return g.GetCellText(2, 1); },
         {{40, 1}, {700, 1000}},
         {{700, 2000}},
         "1.000A",
         "2.000A"},
        {"alarm",
         [] { return std::make_unique<CAlarmForm>(); },
         {423, 295},
         {28, 41, 358, 158},
         5,
         3,
         false,
         10,
         {{0, 1, "Alarm Type"},
          {1, 0, "Voltage Upper limit"},
          {1, 2, "Voltage Phase lose"},
          {3, 1, "Frequency Lower limit"},
          {4, 0, "Power Upper limit"},
          {4, 1, "DI1 OFF"}},
         true,
         500,
         39,
         1,
         RedCells,
         {{39, 0x0001}},
         {{39, 0x0080}},
         "1,0",
         "1,2"},
    };
    return kinds;
}

// A form of the kind, opened as the frame opens it.
std::unique_ptr<CFormBase> OpenKind(const FormKind& k)
{
    std::unique_ptr<CFormBase> form = k.make();
    OpenForm(*form);
    return form;
}

void SetRegs(MeterSimulator& sim, const Regs& regs)
{
    for (const auto& [reg, value] : regs)
        sim.SetRegister(reg, value);
}

QRect Dlu(const QRect& r)
{
    return MapDialogRect(r.x(), r.y(), r.width(), r.height());
}

int Sum(const CGridCtrl& grid, bool columns)
{
    int total = 0;
    const int n = columns ? grid.GetColumnCount() : grid.GetRowCount();
    for (int i = 0; i < n; ++i)
        total += columns ? grid.GetColumnWidth(i) : grid.GetRowHeight(i);
    return total;
}

void ExpectLayout(const FormKind& k, const CFormBase& form, const CGridCtrl& grid)
{
    EXPECT_EQ(form.minimumSize(), MapDialogRect(0, 0, k.dialog.width(), k.dialog.height()).size());
    EXPECT_EQ(grid.geometry(), Dlu(k.grid));
    EXPECT_EQ(grid.GetRowCount(), k.rows);
    EXPECT_EQ(grid.GetColumnCount(), k.cols);
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    // Stretched over the control, every row and column included.
    EXPECT_EQ(Sum(grid, true), grid.width());
    EXPECT_EQ(Sum(grid, false), grid.height());
    EXPECT_EQ(grid.GetDefaultBackColour(), kYellow);
    EXPECT_FALSE(grid.ScrollBarsShown());
    EXPECT_EQ(grid.IsEditable(), k.editable);
    EXPECT_FALSE(grid.IsSelectionEnabled());
    EXPECT_FALSE(grid.GetRowResize());
    EXPECT_FALSE(grid.GetColumnResize());
    EXPECT_FALSE(grid.GetHeaderTracking());
    EXPECT_TRUE(grid.GetFocusFrame()) << "the keyboard's cell is framed";
    for (const Spot& s : k.spots)
        EXPECT_EQ(grid.GetCellText(s.row, s.col).toStdString(), s.text) << s.row << "," << s.col;
}

// Sets the application font for the life of the object.
class FontScope
{
public:
    explicit FontScope(int pointSize) : m_saved(QApplication::font())
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ~FontScope() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

// Column widths after the stretch: the columns the layout sized itself keep their difference
// to the others.
TEST(MonitorForms, ColumnWidthsKeepTheirDifferenceAfterTheStretch)
{
    FontScope small(6); // every fixed text fits the layout as drawn
    SimulatedMeter meter(false);
    BoxRecorder boxes;
    CMeasuresForm measures;
    OpenForm(measures);
    const CGridCtrl* g = GridOf(measures);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->GetColumnWidth(1) - g->GetColumnWidth(0), 10, 1);
    EXPECT_NEAR(g->GetColumnWidth(2), g->GetColumnWidth(3), 1);

    // Demand and alarm: column 2, set to 20 pixels, stays the narrow one.
    for (const FormKind& k : {Kinds()[2], Kinds()[3]}) {
        SCOPED_TRACE(k.name);
        const std::unique_ptr<CFormBase> form = OpenKind(k);
        const CGridCtrl* grid = GridOf(*form);
        ASSERT_TRUE(grid);
        for (int c = 0; c < grid->GetColumnCount(); ++c) {
            if (c != 2) {
                EXPECT_GT(grid->GetColumnWidth(c), grid->GetColumnWidth(2) + 20);
            }
        }
    }
}

// In the program's font every fixed text fits its cell: a narrow column whose title would
// be cut is widened, the grid still filling its control.
TEST(MonitorForms, FixedTextsFitTheirCellsInTheProgramsFont)
{
    FontScope program(9);
    SimulatedMeter meter(false);
    BoxRecorder boxes;
    for (const FormKind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const std::unique_ptr<CFormBase> form = OpenKind(k);
        const CGridCtrl* grid = GridOf(*form);
        ASSERT_TRUE(grid);
        EXPECT_EQ(Sum(*grid, true), grid->width());
        const QFontMetrics fm = grid->fontMetrics();
        for (int r = 0; r < grid->GetRowCount(); ++r)
            for (int c = 0; c < grid->GetColumnCount(); ++c) {
                const QString text = grid->GetCellText(r, c);
                EXPECT_LE(fm.horizontalAdvance(text) + 2 * CGridCellBase::kTextMarginX + 1,
                          grid->GetColumnWidth(c))
                    << text.toStdString();
            }
    }
}

// With no meter: layout and fixed texts only. The measuring and energy views poll on without
// a word; the demand and alarm views say so once and do not poll.
TEST(MonitorForms, OpenWithoutMeterShowsFixedTextsOnly)
{
    for (const FormKind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        SimulatedMeter meter(false);
        BoxRecorder boxes;
        const std::unique_ptr<CFormBase> form = OpenKind(k);
        const CGridCtrl* grid = GridOf(*form);
        ASSERT_TRUE(grid);
        ExpectLayout(k, *form, *grid);
        PumpFor(1500);
        EXPECT_EQ(NonEmptyCells(*grid).size(), k.fixedTexts)
            << NonEmptyCells(*grid).join(" | ").toStdString();
        EXPECT_TRUE(RedCells(*grid).isEmpty());
        EXPECT_EQ(form->IsTimer1Active(), !k.opensWithExchange);
        if (k.opensWithExchange) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, "Communication failed!");
            EXPECT_EQ(boxes.boxes[0].caption, "Warning");
            EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Stop);
            EXPECT_EQ(boxes.boxes[0].buttons, MsgButtons::Ok);
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

// A meter that does not answer the opening exchange: one message, and the one request is all
// the meter ever sees.
TEST(MonitorForms, FailedOpeningExchangeStopsBeforePolling)
{
    for (const FormKind& k : Kinds()) {
        if (!k.opensWithExchange)
            continue;
        SCOPED_TRACE(k.name);
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        meter.sim.InjectFault(SimFault::NoReply, -1);
        BoxRecorder boxes;
        const std::unique_ptr<CFormBase> form = OpenKind(k);
        PumpFor(2000);
        EXPECT_EQ(boxes.Texts(), QStringList{"Communication failed!"});
        EXPECT_FALSE(form->IsTimer1Active());
        const std::vector<SimRequest> log = meter.sim.Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].function, 3);
        EXPECT_EQ(log[0].start, k.firstRequest);
        EXPECT_EQ(log[0].count, k.firstCount);
    }
}

// The frame's New command runs the initial update again: the form starts over with one set of
// controls, its fixed texts, and polling.
TEST(MonitorForms, SecondInitialUpdateRebuildsWithoutDuplicates)
{
    for (const FormKind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        SetRegs(meter.sim, k.setA);
        BoxRecorder boxes;
        const std::unique_ptr<CFormBase> form = OpenKind(k);
        ASSERT_TRUE(WaitUntil([&] { return GridOf(*form) && k.probe(*GridOf(*form)) == k.a; }));
        const int buttons = static_cast<int>(form->findChildren<QPushButton*>().size());
        const int labels = static_cast<int>(form->findChildren<QLabel*>().size());
        SetRegs(meter.sim, k.setB);
        form->OnInitialUpdate();
        const CGridCtrl* grid = GridOf(*form);
        ASSERT_TRUE(grid);
        EXPECT_TRUE(grid->isVisible());
        EXPECT_EQ(form->findChildren<QPushButton*>().size(), buttons);
        EXPECT_EQ(form->findChildren<QLabel*>().size(), labels);
        EXPECT_EQ(NonEmptyCells(*grid).size(), k.fixedTexts);
        EXPECT_TRUE(WaitUntil([&] { return k.probe(*GridOf(*form)) == k.b; }));
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// Replies the form must not show: none at all (the meter stopped answering), a cut-off frame,
// a damaged one, an exception, an answer of another kind and a good frame from another device
// address. Every cell keeps its last value, no message is shown, and polling goes on: the
// meter's next good reply is shown.
TEST(MonitorForms, FailedRepliesLeaveTheLastValues)
{
    const SimFault faults[] = {SimFault::NoReply,       SimFault::Truncated,
                               SimFault::BadCrc,        SimFault::Exception,
                               SimFault::WrongFunction, SimFault::OtherAddress};
    for (const FormKind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        SetRegs(meter.sim, k.setA);
        BoxRecorder boxes;
        const std::unique_ptr<CFormBase> form = OpenKind(k);
        const CGridCtrl* grid = GridOf(*form);
        ASSERT_TRUE(grid);
        ASSERT_TRUE(WaitUntil([&] { return k.probe(*grid) == k.a; }));
        // The fault is in place before the meter holds the new values.
        meter.sim.InjectFault(faults[0], -1);
        SetRegs(meter.sim, k.setB);
        for (SimFault fault : faults) {
            SCOPED_TRACE(SimFaultName(fault));
            meter.sim.InjectFault(fault, -1);
            ASSERT_TRUE(WaitForMoreRequests(meter.sim, 2));
            EXPECT_EQ(k.probe(*grid), k.a);
        }
        meter.sim.ClearFaults();
        EXPECT_TRUE(WaitUntil([&] { return k.probe(*grid) == k.b; }));
        EXPECT_TRUE(form->IsTimer1Active());
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// A valid reply that carries one register fewer than asked for shows nothing; the same meter
// answering in full fills the cells.
TEST(MonitorForms, ReplyWithFewerRegistersChangesNothing)
{
    for (const FormKind& k : Kinds()) {
        for (const bool shortReplies : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (shortReplies ? " short" : " full"));
            // The opening exchange is answered in full so that the form goes on to poll.
            ScriptedMeter meter(
                [&](int, int count, int index) {
                    const bool opening = index == 0 && k.opensWithExchange;
                    return shortReplies && !opening ? count - 1 : count;
                },
                1000);
            ASSERT_TRUE(meter.ok);
            BoxRecorder boxes;
            const std::unique_ptr<CFormBase> form = OpenKind(k);
            const CGridCtrl* grid = GridOf(*form);
            ASSERT_TRUE(grid);
            ASSERT_TRUE(WaitUntil([&] { return meter.Answered() >= 4; }, 10000));
            PumpFor(100);
            const bool shown = NonEmptyCells(*grid).size() > k.fixedTexts ||
                               grid->GetCellBackColour(1, 0).isValid();
            EXPECT_EQ(shown, !shortReplies) << NonEmptyCells(*grid).join(" | ").toStdString();
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

double MeanGapMs(const std::vector<SimRequest>& requests)
{
    using Ms = std::chrono::duration<double, std::milli>;
    return Ms(requests.back().time - requests.front().time).count() /
           static_cast<double>(requests.size() - 1);
}

// Requests follow each other at the form's period (timers may fire late on a busy machine,
// never much early).
TEST(MonitorForms, PollsAtItsPeriod)
{
    for (const FormKind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        BoxRecorder boxes;
        const std::unique_ptr<CFormBase> form = OpenKind(k);
        ASSERT_TRUE(WaitUntil([&] { return meter.sim.Log().size() >= 6; }, 20000));
        std::vector<SimRequest> polls = meter.sim.Log();
        if (k.opensWithExchange)
            polls.erase(polls.begin()); // the opening exchange
        const double gap = MeanGapMs(polls);
        EXPECT_GT(gap, 0.85 * k.periodMs);
        EXPECT_LT(gap, 1.6 * k.periodMs);
    }
}

} // namespace
