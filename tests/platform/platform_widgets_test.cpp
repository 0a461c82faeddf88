// The widget layer: file-dialog filters and cancellation, the grid's header cells,
// current cell, selection text and key handling, the menu keys and where a shortcut
// acts, message-box answers and the activation after a modal dialog, twips.

#include "platform/file_dialog.h"
#include "platform/grid.h"
#include "platform/menu_keys.h"
#include "platform/modal.h"
#include "platform/msg_box.h"
#include "platform/twips.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using platform::Grid;

TEST(FileDialog, FiltersBecomeNameFiltersWithTheirPatterns)
{
    // The filter string alternates description and pattern, separated by bars. A description that
    // already shows its pattern in parentheses is kept as it stands, so three pairs give three
    // unchanged entries.
    EXPECT_EQ(platform::nameFiltersOf(QStringLiteral(
                  "Text Files (*.txt)|*.txt|System Files (*.lms)|*.lms|All Files (*.*)|*.*")),
              (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("System Files (*.lms)"),
                           QStringLiteral("All Files (*.*)")}));
    // This description lacks its patterns, so they are appended in parentheses. The semicolon
    // between them becomes a space, the separator Qt expects inside a name filter.
    EXPECT_EQ(platform::nameFiltersOf(QStringLiteral("Data|*.dat;*.csv")),
              QStringList{QStringLiteral("Data (*.dat *.csv)")});
}

TEST(FileDialog, CancellationKeepsTheNameAndIsReported)
{
    ScriptedFileDialogs dialogs;
    platform::CommonDialog dialog(dialogs);
    dialog.DialogFilter = QStringLiteral("All Files (*.*)|*.*|Export Files (*.ept)|*.ept");
    dialog.DialogFilterIndex = 2;
    dialog.DialogTitle = QStringLiteral("Export As");
    dialog.DialogFileName = QStringLiteral("/data/boys");
    // An empty optional stands for the user cancelling. The answer has to be queued before
    // DialogShowSave, which takes it from the scripted dialogs and returns false.
    dialogs.script(std::nullopt);
    EXPECT_FALSE(dialog.DialogShowSave());
    // The name set beforehand survives a cancelled dialog, so a caller must look at the return
    // value, not at the name, to learn whether a file was chosen.
    EXPECT_EQ(dialog.DialogFileName, QStringLiteral("/data/boys"));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].filterIndex, 1);  // the second entry, counted from 0
    EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Export As"));
    EXPECT_EQ(dialogs.requests()[0].fileName, QStringLiteral("/data/boys"));

    // The same dialog object is used again: this time a name comes back, the call returns true and
    // the chosen name replaces the old one.
    dialogs.script(QStringLiteral("/data/girls.ept"));
    EXPECT_TRUE(dialog.DialogShowSave());
    EXPECT_EQ(dialog.DialogFileName, QStringLiteral("/data/girls.ept"));
}

class GridTest : public testing::Test {
protected:
    // Row 0 and column 0 hold the headers and count towards both sizes, so four rows and three
    // columns leave the data cells (1,1) to (3,2).
    void SetUp() override
    {
        grid.setRowCount(4);
        grid.setColCount(3);
        grid.resize(400, 300);
    }
    // The application exists before the grid is built.
    struct Application {
        // Members are constructed in the order they are declared, and Qt needs its application
        // object before any widget. This member must therefore stay above the grid.
        Application() { ensureApplication(); }
    } application;
    Grid grid;
};

TEST_F(GridTest, HeaderCellsAreFixedAndTheCurrentCellStaysOutOfThem)
{
    grid.setText(0, 0, QStringLiteral("No."));
    grid.setText(0, 1, QStringLiteral("Age"));
    grid.setText(2, 0, QStringLiteral("2"));
    grid.setText(2, 2, QStringLiteral("80.5"));
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("No."));
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("Age"));
    EXPECT_EQ(grid.text(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("80.5"));
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.colCount(), 3);
    // A request for the header corner is moved to the nearest data cell, (1,1), instead of being
    // taken literally or ignored.
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    grid.setCurrentCell(3, 2);
    // Nothing was written to (3,2), and a cell without content reads as an empty string.
    EXPECT_EQ(grid.currentText(), QString());
    EXPECT_EQ(grid.row(), 3);
}

TEST_F(GridTest, SelectionTextUsesTabsAndCarriageReturns)
{
    grid.setText(1, 1, QStringLiteral("a"));
    grid.setText(1, 2, QStringLiteral("b"));
    grid.setText(2, 1, QStringLiteral("c"));
    grid.setSelection(1, 1, 2, 2);
    EXPECT_EQ(grid.selStartRow(), 1);
    EXPECT_EQ(grid.selEndRow(), 2);
    EXPECT_EQ(grid.selStartCol(), 1);
    EXPECT_EQ(grid.selEndCol(), 2);
    // Columns are joined by a tab and rows by a carriage return, with nothing after the last row.
    // The empty cell (2,2) still counts as a field, hence the tab after c.
    EXPECT_EQ(grid.clipText(), QStringLiteral("a\tb\rc\t"));
    // Pasted text may end its rows with a carriage return and line feed together; the pair counts
    // as one row break, so z lands in (2,1). The second row is one field short, and (2,2) reads
    // empty.
    grid.setClipText(QStringLiteral("x\ty\r\nz"));
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("y"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("z"));
    EXPECT_EQ(grid.text(2, 2), QString());
    // Empty text is a paste too: it clears the cell at the start of the selection.
    grid.setClipText(QString());
    EXPECT_EQ(grid.text(1, 1), QString());
}

TEST_F(GridTest, CellRectanglesFollowWidthsAndHeights)
{
    grid.setColWidth(0, 50);
    grid.setColWidth(1, 70);
    grid.setColWidth(2, 90);
    grid.setRowHeight(0, 24);
    grid.setRowHeight(1, 20);
    grid.show();
    // Expected positions are offset by the table's frame, whose width depends on the widget style,
    // so it is read here and not written as a constant.
    const int frame = grid.table()->frameWidth();
    EXPECT_EQ(grid.colWidth(1), 70);
    EXPECT_EQ(grid.colPos(1), frame + 50);
    EXPECT_EQ(grid.colPos(2), frame + 50 + 70);
    EXPECT_EQ(grid.rowPos(1), frame + 24);
    EXPECT_EQ(grid.rowPos(2), frame + 24 + 20);
    // The left edge is 50 + 70 = 120 and the top 24 + 20 = 44, both past the frame. Row 2 was
    // given no height, so its actual one is asked for.
    EXPECT_EQ(grid.cellRect(2, 2), QRect(frame + 120, frame + 44, 90, grid.rowHeight(2)));
}

TEST_F(GridTest, KeysGoToTheWindowFirstAndCharactersAfter)
{
    int downs = 0;
    QString typed;
    // The key is passed by reference so that the handler can answer: setting handled keeps the
    // table from acting on it. Other keys leave the flag alone and go on to become characters.
    QObject::connect(&grid, &Grid::keyDown, [&](platform::GridKey& key) {
        if (key.key == Qt::Key_Down) {
            ++downs;
            key.handled = true;
        }
    });
    QObject::connect(&grid, &Grid::keyPress, [&](QChar c) { typed += c; });
    grid.setCurrentCell(1, 1);
    QTest::keyClick(grid.table(), Qt::Key_Down);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(grid.row(), 1);  // consumed: the table did not move
    // The handler does not claim these keys, so keyPress is emitted once per character, in order.
    QTest::keyClicks(grid.table(), QStringLiteral("7a"));
    EXPECT_EQ(typed, QStringLiteral("7a"));
}

// A key press as each system sends it: X gives Ctrl with a letter a control character
// as its text, others the letter; AltGr comes as Ctrl and Alt together on some systems,
// as a group switch on others.
TEST(MenuKeys, OneRuleByTheKeyAndTheModifiers)
{
    const QString none;
    // Builds a one-character text from a code. Ctrl with a letter gives the letter's place in the
    // alphabet: Q is the 17th, so 0x11.
    const auto control = [](char16_t c) { return QString(QChar(c)); };
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // The two answers are separate: a key can be neither, as Ctrl+Tab, Ctrl+F4, Alt+Left and
        // Return are, but no row has both.
        bool menu, types;
    } cases[] = {
        {"Ctrl+Q from X", Qt::Key_Q, Qt::ControlModifier, control(0x11), true, false},
        {"Ctrl+C from X", Qt::Key_C, Qt::ControlModifier, control(0x03), true, false},
        {"Ctrl+V from X", Qt::Key_V, Qt::ControlModifier, control(0x16), true, false},
        {"Ctrl+X from X", Qt::Key_X, Qt::ControlModifier, control(0x18), true, false},
        {"Ctrl+A from X", Qt::Key_A, Qt::ControlModifier, control(0x01), true, false},
        {"Ctrl+Shift+C from X", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, control(0x03), true, false},
        {"Ctrl+Q with its letter", Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"), true, false},
        {"Alt+F", Qt::Key_F, Qt::AltModifier, QStringLiteral("f"), true, false},
        {"Alt+7 without text", Qt::Key_7, Qt::AltModifier, none, true, false},
        {"Alt with a letter of another alphabet", 0x0424, Qt::AltModifier, QStringLiteral("\u0444"), true, false},
        {"AltGr+Q as Ctrl and Alt", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"), false, true},
        {"AltGr+E as a group switch", 0x20ac, Qt::GroupSwitchModifier, QStringLiteral("\u20ac"), false, true},
        {"a digit", Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), false, true},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), false, true},
        {"a digit of the keypad", Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"), false, true},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"), false, false},
        {"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier, none, false, false},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, none, false, false},
        {"Return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false, false},
    };
    for (const auto& c : cases) {
        // Names the failing row in the test output, since the expectations below are shared by the
        // whole table.
        SCOPED_TRACE(c.what);
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(platform::isMenuKey(press), c.menu);
        EXPECT_EQ(platform::typesText(press), c.types);
    }
}

// The grid types what types and hands a menu key on, whatever its text.
TEST_F(GridTest, AMenuKeyTypesNothingAndGoesOn)
{
    QString typed;
    QObject::connect(&grid, &Grid::keyPress, [&](QChar c) { typed += c; });
    grid.setCurrentCell(1, 1);
    // The event is built by hand and sent directly so that its accepted flag can be read
    // afterwards. Qt creates events accepted, so a false flag means that the key was ignored on
    // purpose and left to the parent widgets.
    QKeyEvent ctrlQ(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QString(QChar(0x11)));
    QApplication::sendEvent(grid.table(), &ctrlQ);
    EXPECT_FALSE(ctrlQ.isAccepted());
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"));
    QApplication::sendEvent(grid.table(), &altGr);
    EXPECT_TRUE(altGr.isAccepted());
    // One check covers both events: the control character of Ctrl+Q was not typed, and the @ was,
    // although it came with Ctrl held.
    EXPECT_EQ(typed, QStringLiteral("@"));
}

// An action's shortcut acts where its context reaches: a menu bar's item in the whole
// window of the bar, through submenus and into its child windows; a child window's own
// Close in that child window only; a widget's own action in that widget, or with its
// children; never an action of a menu opened from nowhere, nor one of another window.
TEST(MenuKeys, AShortcutActsWhereItsContextReaches)
{
    ensureApplication();
    QMainWindow frame;
    auto* const area = new QMdiArea;
    frame.setCentralWidget(area);
    auto* const dataForm = new QWidget;
    // Every question below is asked from this widget: it sits in the data form, which sits in a
    // child window of the frame.
    auto* const child = new QWidget(dataForm);
    QMdiSubWindow* const dataWindow = area->addSubWindow(dataForm);
    auto* const chartForm = new QWidget;
    QMdiSubWindow* const chartWindow = area->addSubWindow(chartForm);
    QMenu* const edit = frame.menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* const copy = edit->addAction(QStringLiteral("&Copy"));
    QMenu* const preferences = edit->addMenu(QStringLiteral("Prefere&nces"));
    QAction* const limits = preferences->addAction(QStringLiteral("Li&mits"));
    // The menu is a local object with child as its parent. It must be declared after frame, so
    // that it is destroyed first; otherwise frame would delete it along with child.
    QMenu loose(child);  // a menu no one opens
    QAction* const stray = loose.addAction(QStringLiteral("&Stray"));
    // Finds the Close item that Qt itself puts in a child window's system menu. The text is
    // translated in Qt's own context so that it matches in any language; null means that no item
    // matched, which the assertions rule out before the result is dereferenced.
    const auto closeOf = [](QMdiSubWindow* window) {
        for (QAction* const item : window->systemMenu()->actions())
            if (item->text() == QMdiSubWindow::tr("&Close"))
                return item;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(closeOf(dataWindow), nullptr);
    ASSERT_NE(closeOf(chartWindow), nullptr);
    QAction own(QStringLiteral("own"));
    chartForm->addAction(&own);
    QWidget elsewhere;
    QAction foreign(QStringLiteral("foreign"));
    elsewhere.addAction(&foreign);
    QAction anywhere(QStringLiteral("anywhere"));

    // Sets the context on the action itself, where it stays until the next call, so each
    // expectation names the context it needs.
    const auto reaches = [&](QAction& action, Qt::ShortcutContext context) {
        action.setShortcutContext(context);
        return platform::shortcutReaches(action, *child);
    };
    EXPECT_TRUE(reaches(*copy, Qt::WindowShortcut));
    EXPECT_TRUE(reaches(*limits, Qt::WindowShortcut));
    EXPECT_FALSE(reaches(*stray, Qt::WindowShortcut));
    // Both Close items have the same text and context; what differs is the child window they
    // belong to, and child lies in the first.
    EXPECT_TRUE(reaches(*closeOf(dataWindow), Qt::WindowShortcut));
    EXPECT_FALSE(reaches(*closeOf(chartWindow), Qt::WindowShortcut));
    // So far the action belongs to the chart form only. That form shares the main window with
    // child but not the child window, so the shortcut does not reach.
    EXPECT_FALSE(reaches(own, Qt::WindowShortcut));
    // An action may belong to several widgets. Adding it to the data form, an ancestor of child,
    // is enough for the window and with-children contexts, while the plain widget context still
    // needs child itself to carry it.
    dataForm->addAction(&own);
    EXPECT_TRUE(reaches(own, Qt::WindowShortcut));
    EXPECT_TRUE(reaches(own, Qt::WidgetWithChildrenShortcut));
    EXPECT_FALSE(reaches(own, Qt::WidgetShortcut));
    child->addAction(&own);
    EXPECT_TRUE(reaches(own, Qt::WidgetShortcut));
    EXPECT_FALSE(reaches(foreign, Qt::WindowShortcut));
    // This action was added to no widget, yet the application context reaches everywhere.
    EXPECT_TRUE(reaches(anywhere, Qt::ApplicationShortcut));
}

// After a modal dialog the window it came from is active again at once, also when the
// desktop left the activation elsewhere meanwhile.
TEST(ShowModal, TheWindowTheDialogCameFromIsActiveAgain)
{
    ensureApplication();
    QWidget owner;
    owner.show();
    owner.activateWindow();
    // The window system grants activation asynchronously, so the test waits for it; without an
    // active owner at the start the final check would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    // The dialog's parent is a widget within the window, not the window itself, so showModal has
    // to find the top-level window to activate.
    QWidget* const inside = new QWidget(&owner);
    ModalScript modals;
    // The script is queued first because showModal does not return until the dialog is closed, and
    // this callback is what closes it.
    modals.script([](QDialog& dialog) {
        // The desktop gives the activation to no window of the program.
        QApplication::setActiveWindow(nullptr);
        dialog.accept();
    });
    QDialog dialog(inside);
    EXPECT_EQ(platform::showModal(dialog), QDialog::Accepted);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &owner);

    // No script may be left over: one that never ran would mean that no dialog had been shown for
    // it.
    EXPECT_EQ(modals.unused(), 0u);
}

TEST(MsgBox, AnswersFollowTheButtonPressedAndTheTitleDefaults)
{
    ensureApplication();
    ModalScript modals;
    QString title;
    modals.script([&](QDialog& dialog) {
        // The cast relies on MsgBox showing a QMessageBox. The title is copied out because the box
        // is no longer available once the call has returned.
        auto& box = static_cast<QMessageBox&>(dialog);
        title = box.windowTitle();
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        // Pressing the real button ends the box, and its identity is translated into the MsgAnswer
        // returned below.
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Failed"), platform::MsgButtons::Ok,
                               platform::MsgIcon::Exclamation, QString()),
              platform::MsgAnswer::Ok);
    // The caller gave no title, so the box shows the default one.
    EXPECT_EQ(title, QStringLiteral("LMStavoli"));

    modals.script([](QDialog& dialog) { static_cast<QMessageBox&>(dialog).button(QMessageBox::No)->click(); });
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Overwrite?"), platform::MsgButtons::YesNo,
                               platform::MsgIcon::None, QStringLiteral("LMStavoli")),
              platform::MsgAnswer::No);
    // Closed without a button: Cancel where there is one, else No.
    modals.script([](QDialog&) {});
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Exit?"), platform::MsgButtons::OkCancel,
                               platform::MsgIcon::None, QStringLiteral("LMStavoli")),
              platform::MsgAnswer::Cancel);
    EXPECT_EQ(modals.unused(), 0u);
}

TEST(Twips, ConvertWithTheScreensResolution)
{
    ensureApplication();
    const double dpi = platform::screenDpiX();
    // An inch has 1440 twips, so converting 1440 must give the resolution itself, rounded to a
    // whole pixel.
    EXPECT_EQ(platform::twipsToPixelsX(1440), static_cast<int>(std::lround(dpi)));
    // Widths scale alike inside a rectangle: at 96 dots per inch, 6000 twips become 6000 * 96 /
    // 1440 = 400 pixels.
    EXPECT_EQ(platform::twipsToPixels(QRectF(0, 300, 6000, 4200)).width(),
              static_cast<int>(std::lround(6000 * dpi / 1440)));
    // Rounding to whole pixels loses up to half a pixel, so the way back is exact only to within
    // that. The tolerance is one pixel in twips, 15 at 96 dots per inch.
    EXPECT_NEAR(platform::pixelsToTwipsX(platform::twipsToPixelsX(4800)), 4800, 1440 / dpi);
}

}  // namespace
