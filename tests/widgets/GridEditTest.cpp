/*
 * Drives a shown CGridCtrl with real mouse and key events to check when a cell's in-place editor
 * commits its text, when it discards it, and which cells never open an editor. The fixture places
 * the grid beside a button and a line edit in one window. The button's handler records the text of
 * cell (1,1) at the moment it runs, so tests can tell whether an edit was committed before a click
 * or shortcut reached the handler. Helpers click a cell's centre, fetch the open editor as a line
 * edit or a combo box, and turn a cell into a combo with given options.
 */
#include "CGridCellCombo.h"
#include "CGridCtrl.h"
#include "GridSetup.h"
#include "GridTestUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A form-like window: a 4 x 3 grid with a fixed header row and column, a button
// whose handler reads a cell, and another input widget.
class GridEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(420, 320);
        grid = new CGridCtrl(&window);
        grid->setGeometry(10, 10, 300, 160);
        button = new QPushButton("Set", &window);
        button->setGeometry(10, 200, 80, 30);
        other = new QLineEdit(&window);
        other->setGeometry(120, 200, 100, 30);
        // The button is the connection's context object, so the handler lives as long as the
        // button; it reads the grid pointer when it runs and records "no grid" when that pointer
        // is null.
        QObject::connect(button, &QPushButton::clicked, button,
                         [this] { textSeenByButton = grid ? grid->GetCellText(1, 1) : "no grid"; });

        // Row 0 and column 0 are fixed headers, and cells (1..3, 1..2) form the editable body;
        // every cell starts with the text "old rc", for example "old 22" for (2,2).
        grid->SetRowCount(4);
        grid->SetColumnCount(3);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        grid->FillWindow(true);
        grid->ShowScrollBars(false);
        ApplySettingsSetup(*grid);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c)
                grid->SetCellText(r, c, QString("old %1%2").arg(r).arg(c));
        }
        // Key and focus tests need the window to be exposed and active, or events would not reach
        // the widgets, so setup stops here if either wait fails.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void Click(int row, int col)
    {
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->GetCellRect(row, col).center());
    }

    // Each helper returns null when no editor is open or when the open editor is of the other
    // kind.
    QLineEdit* LineEditor() const { return qobject_cast<QLineEdit*>(grid->GetEditor()); }
    QComboBox* ComboEditor() const { return qobject_cast<QComboBox*>(grid->GetEditor()); }

    CGridCellCombo* MakeCombo(int row, int col, const QStringList& options, bool dropList)
    {
        // Options are set after the type change, on the combo cell that GetComboCell returns;
        // dropList makes the editor a non-editable list.
        EXPECT_TRUE(grid->SetCellType(row, col, GridCellType::Combo));
        CGridCellCombo* combo = grid->GetComboCell(row, col);
        combo->SetOptions(options);
        if (dropList)
            combo->SetDropList();
        return combo;
    }

    QWidget window;
    CGridCtrl* grid = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* other = nullptr;
    QString textSeenByButton;
};

TEST_F(GridEditTest, EnterAndTabKeepTheTypedText)
{
    // Each key commits the edit; the text is set back to "old" at the end, so the next round's
    // editor starts from that, and a fresh spy counts only that round's signal.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
        SCOPED_TRACE(key);
        QSignalSpy edited(grid, &CGridCtrl::cellEdited);
        Click(1, 1);
        QLineEdit* editor = LineEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), grid->GetCellText(1, 1));
        // The line editor covers the cell less one pixel at the right and bottom.
        EXPECT_EQ(editor->geometry(), grid->GetCellRect(1, 1).adjusted(0, 0, -1, -1));
        QTest::keyClicks(editor, "new"); // the old text is selected: typing replaces it
        QTest::keyClick(editor, key);
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(grid->GetCellText(1, 1), "new");
        // cellEdited carries the row and then the column of the committed cell.
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(edited.at(0).at(0).toInt(), 1);
        EXPECT_EQ(edited.at(0).at(1).toInt(), 1);
        // After a commit, focus returns to the grid itself.
        EXPECT_TRUE(grid->hasFocus());
        grid->SetCellText(1, 1, "old");
    }
}

TEST_F(GridEditTest, EscRestoresTheOldText)
{
    // Esc drops the typed text and emits no cellEdited.
    QSignalSpy edited(grid, &CGridCtrl::cellEdited);
    Click(2, 2);
    ASSERT_NE(LineEditor(), nullptr);
    QTest::keyClicks(LineEditor(), "zzz");
    QTest::keyClick(LineEditor(), Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellText(2, 2), "old 22");
    EXPECT_EQ(edited.count(), 0);
}

TEST_F(GridEditTest, TypingOnTheFocusCellStartsWithThatCharacter)
{
    // With the grid focused and no editor open, a printable key opens the editor on the focus cell
    // holding just that character.
    grid->SetFocusCell(2, 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_7);
    ASSERT_NE(LineEditor(), nullptr);
    EXPECT_EQ(LineEditor()->text(), "7");
    QTest::keyClicks(LineEditor(), "5");
    QTest::keyClick(LineEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCellText(2, 1), "75");
    // Enter on the focus cell opens it with its text.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_NE(LineEditor(), nullptr);
    EXPECT_EQ(LineEditor()->text(), "75");
}

TEST_F(GridEditTest, NumericEditorAcceptsDigitsOnly)
{
    // On a numeric cell the editor lets only digits in.
    ASSERT_TRUE(grid->SetCellType(1, 2, GridCellType::Numeric));
    grid->SetCellText(1, 2, "12");
    Click(1, 2);
    ASSERT_NE(LineEditor(), nullptr);
    // The old "12" is selected and replaced; of the typed characters only 4, 5 and 6 get through.
    QTest::keyClicks(LineEditor(), "4a5-b.6 ");
    QTest::keyClick(LineEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCellText(1, 2), "456");

    // A letter typed on the focus cell does not get in either.
    grid->SetFocusCell(1, 2);
    QTest::keyClick(grid, Qt::Key_X);
    ASSERT_NE(LineEditor(), nullptr);
    QTest::keyClick(LineEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCellText(1, 2), "456");

    // Nor by pasting.
    Click(1, 2);
    ASSERT_NE(LineEditor(), nullptr);
    // "9x9" is refused as a whole: not even its digits reach the cell.
    LineEditor()->insert("9x9");
    QTest::keyClick(LineEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCellText(1, 2), "456");
}

TEST_F(GridEditTest, ClickOnAFormButtonKeepsTheEditBeforeItsHandlerRuns)
{
    // A focus-taking button and one that never takes the focus.
    for (Qt::FocusPolicy policy : {Qt::StrongFocus, Qt::NoFocus}) {
        SCOPED_TRACE(policy);
        // With strong focus the button takes focus when pressed; with NoFocus there is no focus
        // change, and the edit must still be committed before the clicked handler reads the cell.
        button->setFocusPolicy(policy);
        textSeenByButton.clear();
        Click(1, 1);
        ASSERT_NE(LineEditor(), nullptr);
        QTest::keyClicks(LineEditor(), policy == Qt::NoFocus ? "nofocus" : "strong");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(textSeenByButton, policy == Qt::NoFocus ? "nofocus" : "strong");
    }
}

TEST_F(GridEditTest, ButtonMnemonicKeepsTheEditBeforeItsHandlerRuns)
{
    button->setText("&Set");
    button->setFocusPolicy(Qt::NoFocus);
    Click(1, 1);
    ASSERT_NE(LineEditor(), nullptr);
    QTest::keyClicks(LineEditor(), "mnemonic");
    // Alt+S triggers the button through its mnemonic; the click arrives later, so the test waits
    // for the handler to run.
    QTest::keyClick(LineEditor(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return !textSeenByButton.isEmpty(); }));
    EXPECT_EQ(textSeenByButton, "mnemonic");
}

TEST_F(GridEditTest, FocusMovingElsewhereKeepsTheEdit)
{
    Click(3, 1);
    ASSERT_NE(LineEditor(), nullptr);
    QTest::keyClicks(LineEditor(), "kept");
    // Focus taken by another widget commits the edit, and the grid does not pull focus back.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellText(3, 1), "kept");
    EXPECT_TRUE(other->hasFocus()); // the focus stays where it went
}

TEST_F(GridEditTest, ClickOnAnotherCellKeepsAndMovesTheEdit)
{
    Click(1, 1);
    ASSERT_NE(LineEditor(), nullptr);
    QTest::keyClicks(LineEditor(), "first");
    // Clicking another cell commits the first edit, moves the focus cell and opens a new editor
    // holding that cell's text.
    Click(2, 2);
    EXPECT_EQ(grid->GetCellText(1, 1), "first");
    ASSERT_NE(LineEditor(), nullptr);
    EXPECT_EQ(LineEditor()->text(), "old 22");
    EXPECT_EQ(grid->GetFocusRow(), 2);
    EXPECT_EQ(grid->GetFocusColumn(), 2);
}

// Every gesture that opens an editor, tried on a cell that must stay shut.
void TryEveryGesture(CGridCtrl* grid, int row, int col)
{
    const QPoint at = grid->GetCellRect(row, col).center();
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
    grid->SetFocusCell(row, col);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_A);
    QTest::keyClick(grid, Qt::Key_5);
}

TEST_F(GridEditTest, ReadOnlyAndHeaderCellsNeverOpen)
{
    // (2,1) is a read-only plain cell and (2,2) a read-only drop-list combo; the other three are
    // in the header row, the header column and the corner.
    grid->SetCellState(2, 1, GVIS_READONLY);
    MakeCombo(2, 2, {"ON", "OFF"}, true)->SetCurSel(0);
    grid->SetCellState(2, 2, GVIS_READONLY);
    const struct
    {
        int row, col;
    } shut[] = {{2, 1}, {2, 2}, {0, 1}, {1, 0}, {0, 0}};
    for (const auto& p : shut) {
        SCOPED_TRACE(testing::Message() << p.row << "," << p.col);
        const QString before = grid->GetCellText(p.row, p.col);
        EXPECT_FALSE(grid->IsCellEditable(p.row, p.col));
        TryEveryGesture(grid, p.row, p.col);
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(grid->GetCellText(p.row, p.col), before);
    }
    // Opening an editor from code is refused too.
    EXPECT_FALSE(grid->EditCell(2, 1));
}

TEST_F(GridEditTest, DisplaySetupNeverEdits)
{
    MakeCombo(3, 2, {"ON", "OFF"}, true)->SetCurSel(1);
    // The display setup makes the whole grid non-editable, so every cell, the combo included, must
    // stay shut.
    ApplyDisplaySetup(*grid);
    for (int r = 0; r < grid->GetRowCount(); ++r) {
        for (int c = 0; c < grid->GetColumnCount(); ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            const QString before = grid->GetCellText(r, c);
            TryEveryGesture(grid, r, c);
            EXPECT_FALSE(grid->IsEditing());
            EXPECT_EQ(grid->GetCellText(r, c), before);
        }
    }
}

TEST_F(GridEditTest, TurningEditingOffClosesAnOpenEditorKeepingItsText)
{
    Click(1, 1);
    ASSERT_NE(LineEditor(), nullptr);
    QTest::keyClicks(LineEditor(), "typed");
    // Turning editing off commits the open editor rather than discarding it.
    grid->SetEditable(false);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellText(1, 1), "typed");
}

TEST_F(GridEditTest, ComboOpensDroppedDownOnTheMatchingOption)
{
    CGridCellCombo* cell = MakeCombo(1, 1, {"ON", "OFF", "Off-peak"}, true);
    const struct
    {
        const char* text;
        int index;
    } cases[] = {{"ON", 0}, {"of", 1}, {"off-", 2}, {"OFF", 1}, {"xyz", -1}, {"数据有误", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        cell->SetText(QString::fromUtf8(c.text));
        Click(1, 1);
        QComboBox* combo = ComboEditor();
        ASSERT_NE(combo, nullptr);
        // The list drops down by itself when the editor opens, and for a drop-list cell the box is
        // not editable.
        EXPECT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
        EXPECT_EQ(combo->currentIndex(), c.index);
        EXPECT_FALSE(combo->isEditable());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        EXPECT_FALSE(grid->IsEditing());
    }
}

TEST_F(GridEditTest, OneClickLeavesTheListOpen)
{
    MakeCombo(1, 1, {"ON", "OFF", "Off-peak"}, true)->SetCurSel(1);
    const QPoint centre = grid->GetCellRect(1, 1).center();
    // Press and release are sent separately so that the release goes where the window system would
    // send it.
    QTest::mousePress(grid, Qt::LeftButton, {}, centre);
    QComboBox* combo = ComboEditor();
    ASSERT_NE(combo, nullptr);
    // The window system gives the release to the list's popup when it is open (a popup takes
    // the mouse; the pointer is over the cell, above the list), and to the grid otherwise.
    QAbstractItemView* list = combo->view();
    if (list->isVisible()) {
        QWidget* popup = list->window();
        QTest::mouseRelease(popup, Qt::LeftButton, {},
                            popup->mapFromGlobal(grid->mapToGlobal(centre)));
    } else {
        QTest::mouseRelease(grid, Qt::LeftButton, {}, centre);
    }
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
    // Waiting past the double-click interval shows that the list stays open and nothing was
    // chosen: the text is still OFF.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellText(1, 1), "OFF");
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(GridEditTest, ComboListLooksLikeTheCell)
{
    CGridCellCombo* cell = MakeCombo(1, 1, {"1", "2", "3", "4", "5", "6"}, true);
    cell->SetCurSel(0);
    // A larger font checks that the editor and its list follow the grid's font.
    grid->setFont(QFont(grid->font().family(), 13));
    Click(1, 1);
    QComboBox* combo = ComboEditor();
    ASSERT_NE(combo, nullptr);
    const QRect rect = grid->GetCellRect(1, 1);
    // Unlike the line editor, the combo covers the whole cell rect.
    EXPECT_EQ(combo->geometry(), rect);
    EXPECT_EQ(combo->font(), grid->font());
    EXPECT_EQ(combo->maxVisibleItems(), 4);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    // Each list row is as tall as the cell; six options with at most four visible means a scroll
    // bar.
    EXPECT_EQ(combo->view()->sizeHintForRow(0), rect.height());
    // Room for four items; the others scroll.
    EXPECT_GE(combo->view()->viewport()->height(), 4 * rect.height());
    EXPECT_LT(combo->view()->viewport()->height(), 5 * rect.height());
    EXPECT_TRUE(combo->view()->verticalScrollBar()->isVisible());
    // The list drops down below the box.
    EXPECT_GE(combo->view()->mapToGlobal(QPoint(0, 0)).y(),
              combo->mapToGlobal(QPoint(0, combo->height())).y() - 1);
}

TEST_F(GridEditTest, ComboWritesTheChosenPosition)
{
    CGridCellCombo* cell = MakeCombo(1, 1, {"ON", "OFF"}, true);
    cell->SetCurSel(0);
    QSignalSpy edited(grid, &CGridCtrl::cellEdited);
    Click(1, 1);
    QComboBox* combo = ComboEditor();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    // Down moves from position 0 to OFF; Return commits the text and the position and emits one
    // cellEdited.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
    EXPECT_EQ(grid->GetCellText(1, 1), "OFF");
    EXPECT_EQ(cell->GetCurSel(), 1);
    EXPECT_EQ(edited.count(), 1);

    // Esc in the list leaves text and position alone.
    Click(1, 1);
    combo = ComboEditor();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    // Up would go back to ON, but Esc discards that change.
    QTest::keyClick(combo->view(), Qt::Key_Up);
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellText(1, 1), "OFF");
    EXPECT_EQ(cell->GetCurSel(), 1);
}

TEST_F(GridEditTest, ComboWithoutAMatchWritesNoPosition)
{
    CGridCellCombo* cell = MakeCombo(1, 1, {"ON", "OFF"}, true);
    cell->SetCurSel(7); // shows the out-of-range text
    Click(1, 1);
    QComboBox* combo = ComboEditor();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    // The popup is closed without a choice, then the button click commits the editor as it stands:
    // with no current option, the position becomes -1 and the text empty.
    combo->hidePopup();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(cell->GetCurSel(), -1);
    EXPECT_EQ(grid->GetCellText(1, 1), "");
}

TEST_F(GridEditTest, EditableComboTakesTypedText)
{
    // dropList false gives an editable combo whose line edit takes free text.
    CGridCellCombo* cell = MakeCombo(2, 2, {"ON", "OFF"}, false);
    cell->SetCurSel(0);
    const struct
    {
        const char* typed;
        int position;
    } cases[] = {{"OFF", 1}, {"maybe", -1}, {"on", -1}, {"ON", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Click(2, 2);
        QComboBox* combo = ComboEditor();
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEditable());
        ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
        combo->hidePopup();
        // Everything is selected so that typing replaces the previous text instead of adding to
        // it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), c.typed);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(grid->GetCellText(2, 2), c.typed);
        EXPECT_EQ(cell->GetCurSel(), c.position);
    }
}

TEST_F(GridEditTest, DestroyingTheGridWhileEditingIsSafe)
{
    Click(1, 1);
    ASSERT_NE(LineEditor(), nullptr);
    QTest::keyClicks(LineEditor(), "gone");
    // The grid is deleted while its editor is open; nulling the pointer sends the button handler
    // down its "no grid" branch, so the click runs without reaching the deleted grid.
    delete grid;
    grid = nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(textSeenByButton, "no grid");
}

} // namespace
