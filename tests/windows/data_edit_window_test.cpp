// The data window's Edit commands through the Edit menu and the desktop's clipboard,
// and the selection, rename, weighting and summary dialogs through OK and Cancel, on
// the real windows. With LMS_SCREENS_DIR set, pictures of each dialog after a real fit.

#include "model_fixture.h"

#include "data/locale_numbers.h"
#include "model/data_paste.h"
#include "model/data_rename.h"
#include "model/data_selection.h"
#include "model/menu_states.h"
#include "windows/frmGo.h"
#include "windows/frmRename.h"
#include "windows/frmSelectData.h"
#include "windows/frmSummary.h"
#include "windows/frmWeight.h"
#include "support/screens_folder.h"

#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <tuple>

namespace {

class DataEditWindow : public ModelFixture {
protected:
    // Records 1..n: age i, measurement 100 + i, weight 1 or 2, label "boys" or "girls".
    frmData& load(int n, bool optionalColumns = false)
    {
        start();
        QString text;
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("%1 %2 %3 %4\r\n")
                        .arg(i)
                        .arg(100 + i)
                        .arg(i % 2 + 1)
                        .arg(i % 2 == 0 ? QStringLiteral("boys") : QStringLiteral("girls"));
        fileDialogs.script(write(QStringLiteral("d.txt"), text.toUtf8()));
        modals.script(optionalColumns ? freeFormat(QStringLiteral("1"), QStringLiteral("2"),
                                                   QStringLiteral("3"), QStringLiteral("4"))
                                      : freeFormat(QStringLiteral("1"), QStringLiteral("2")));
        main->mnuFileItem[1]->trigger();
        EXPECT_NE(data(), nullptr);
        QApplication::setActiveWindow(main.get());
        main->mdiArea->setActiveSubWindow(main->child(CodeDataWindow));
        return *data();
    }

    // A mouse click on a body cell, with Shift to stretch the selection to it.
    void click(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTableWidget* const table = data()->GrdData->table();
        const QRect cell = table->visualRect(table->model()->index(row - 1, col - 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // A mouse click on the header cell of a column: the column of every record.
    void clickHeader(int col)
    {
        QHeaderView* const header = data()->GrdData->table()->horizontalHeader();
        const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
        QApplication::processEvents();
    }

    // An Edit item chosen as from the opened menu.
    void edit(EditItem item)
    {
        main->mnuEdit_Click();
        ASSERT_TRUE(main->mnuEditItem[item]->isEnabled()) << item;
        main->mnuEditItem[item]->trigger();
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
    const DataStore& d() const { return app->Data; }
};

TEST_F(DataEditWindow, CopyPasteElsewhereAndClearThroughTheClipboard)
{
    frmData& w = load(30);
    EnableSaveItems(app->Win);
    main->menuStatesChanged();
    ASSERT_TRUE(main->mnuFileItem[FileSaveItem]->isEnabled());

    click(2, 1);
    click(3, 2, Qt::ShiftModifier);
    edit(EditCopyItem);
    // Other programs read the platform's line ends.
    EXPECT_EQ(clipboard(), QStringLiteral("2\t102") + PlatformLineEnd + QStringLiteral("3\t103"));

    click(10, 1);
    edit(EditPasteItem);
    EXPECT_EQ(d().DataAge[10], 2.0);
    EXPECT_EQ(d().DataMeasure[10], 102.0);
    EXPECT_EQ(d().DataAge[11], 3.0);
    EXPECT_EQ(d().DataMeasure[11], 103.0);
    EXPECT_EQ(d().DataAge[12], 12.0);
    EXPECT_EQ(w.GrdData->text(11, 2), QStringLiteral("103.00"));
    EXPECT_FALSE(main->mnuFileItem[FileSaveItem]->isEnabled());
    EXPECT_FALSE(main->mnuFileItem[FileExportItem]->isEnabled());

    click(5, 2);
    edit(EditClearItem);
    EXPECT_EQ(d().DataMeasure[5], MissingValue);
    EXPECT_EQ(d().DataAge[5], 5.0);
    EXPECT_EQ(d().DataRowCount, 30);
    EXPECT_EQ(app->Work.WorkCount, 29);
    EXPECT_EQ(w.GrdData->text(5, 2), QString());

    // Cut of two whole records: the rest moves up, the clipboard holds them.
    click(1, 1);
    click(2, 4, Qt::ShiftModifier);
    edit(EditCutItem);
    EXPECT_EQ(d().DataRowCount, 28);
    EXPECT_EQ(d().DataAge[1], 3.0);  // record 3 before
    EXPECT_TRUE(clipboard().startsWith(QStringLiteral("1\t101\t")));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(DataEditWindow, HeaderClickCopiesAndClearsTheWholeColumn)
{
    load(25);
    click(3, 1);
    clickHeader(2);
    EXPECT_EQ(d().DataSelRow, 0);
    EXPECT_EQ(d().DataSelCol, 2);
    edit(EditCopyItem);
    QString want;
    for (int i = 1; i <= 25; ++i)
        want += QString::number(100 + i) + PlatformLineEnd;
    EXPECT_EQ(clipboard(), want);
    clickHeader(1);
    edit(EditClearItem);
    EXPECT_EQ(d().DataRowCount, 25);
    for (int i = 1; i <= 25; ++i) {
        EXPECT_EQ(d().DataAge[i], MissingValue) << i;
        EXPECT_EQ(d().DataMeasure[i], 100.0 + i) << i;
    }
}

TEST_F(DataEditWindow, SelectAllHoldsOnlyUntilTheNextClick)
{
    load(30);
    edit(EditSelectAllItem);
    edit(EditCopyItem);
    EXPECT_EQ(clipboard().count(PlatformLineEnd), 30);  // every record, not only the page
    click(7, 1);
    edit(EditClearItem);
    EXPECT_EQ(d().DataRowCount, 30);
    EXPECT_EQ(d().DataAge[7], MissingValue);
    EXPECT_EQ(d().DataAge[8], 8.0);
    EXPECT_EQ(d().DataMeasure[7], 107.0);
}

// Right after a fit the first change of the records warns that the model needs a refit;
// the warning takes the focus from the grid, and Select All must still take every
// record, not the page that was shown.
TEST_F(DataEditWindow, SelectAllThenClearOrCutRightAfterAFitActOnEveryRecord)
{
    for (const EditItem command : {EditClearItem, EditCutItem}) {
        SCOPED_TRACE(command);
        frmData& w = load(30);
        app->Fit.FitDone = 1;
        // As a message box does: the focus leaves the grid while the box is shown.
        messages.whileShown = [&w] { w.txtValue->setFocus(); };
        QGuiApplication::clipboard()->clear();
        w.GrdData->setFocus();
        edit(EditSelectAllItem);
        edit(command);
        EXPECT_EQ(messages.texts(), std::vector<QString>{RefitWarning});
        EXPECT_EQ(d().DataRowCount, 0);
        EXPECT_EQ(app->Work.WorkCount, 0);
        if (command == EditCutItem) {
            EXPECT_EQ(clipboard().count(PlatformLineEnd), 30);
        }
        messages.whileShown = nullptr;
        messages.clear();
        main.reset();
    }
}

// The Edit items' shortcuts work in a data window just opened, before the Edit menu
// was ever shown: real key presses on the grid.
TEST_F(DataEditWindow, ShortcutsWorkWithoutOpeningTheEditMenu)
{
    frmData& w = load(30);
    QTableWidget* const table = w.GrdData->table();
    w.GrdData->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d().DataSelectAll, 1);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard().count(PlatformLineEnd), 30);

    QGuiApplication::clipboard()->setText(QStringLiteral("7.5\t88"));
    click(3, 1);
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d().DataAge[3], 7.5);
    EXPECT_EQ(d().DataMeasure[3], 88.0);

    click(5, 1);
    QTest::keyClick(table, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("5"));
    EXPECT_EQ(d().DataAge[5], MissingValue);
    EXPECT_TRUE(messages.texts().empty());
}

// The keys act on what the user sees, sent as X sends them (Ctrl with a letter comes with
// a control character as its text, Ctrl+A as U+0001), on 45 records after a fit, from
// the grid, the value box and the editor over a cell, with the frame active (its
// shortcuts, or the box, take the key first) and before the desktop has given it its
// activation back (the frame's menus take the key). In the boxes Ctrl+A, Ctrl+C,
// Ctrl+X and Ctrl+V act on the text being typed; from the grid, and from the Edit menu
// chosen wherever the focus was, on the records the grid shows selected, Select All on
// every record. A key of no menu types nothing. Ctrl+A and Ctrl+X in the value box once
// cut the page's 20 records that nothing showed selected, with the refit warning;
// typed text was appended to the value; Select All from the value box took the page
// only; a paste of an empty text warned and marked the data unsaved, one of blank lines
// said nothing.
TEST_F(DataEditWindow, KeysActOnWhatTheUserSees)
{
    constexpr int Records = 45;
    enum Road { Grid, ValueBox, Editor };
    // Steps, blank-separated: ^A a Ctrl key as X sends it, Esc, Ret, Edit>A (C, X, V)
    // an Edit item chosen as with the mouse (Select All, Copy, Cut, Paste); any other
    // step is typed key by key.
    struct Value {
        int record, column;
        double want;
    };
    const struct {
        const char* name;
        Road road;
        bool frameActive;
        int row, col;         // the cell clicked first (page 1)
        const char* clipIn;   // the clipboard before the keys; nullptr leaves it alone
        const char* steps;
        int records;          // the record count afterwards
        std::vector<Value> values;
        const char* shown;    // the value box afterwards
        int clipLines;        // lines on the clipboard afterwards, -1 when not checked
        const char* clipOut;  // its text when one line
        bool changed;         // the records changed: the refit warning, unsaved
    } cases[] = {
        {"value box: Ctrl+A, Ctrl+X, Escape", ValueBox, true, 2, 2, nullptr, "^A ^X Esc", Records,
         {{1, 2, 101}, {2, 2, 102}, {20, 2, 120}, {21, 2, 121}}, "102", 1, "102", false},
        {"value box, frame not yet active: Ctrl+A, Ctrl+X, Escape", ValueBox, false, 2, 2, nullptr,
         "^A ^X Esc", Records, {{2, 2, 102}, {20, 2, 120}}, "102", 1, "102", false},
        {"value box: Ctrl+A, 77, Enter", ValueBox, true, 2, 2, nullptr, "^A 77 Ret", Records,
         {{2, 2, 77}, {3, 2, 103}}, "103", -1, nullptr, true},
        {"value box: Ctrl+A, Ctrl+C, Escape", ValueBox, true, 2, 2, "before", "^A ^C Esc", Records,
         {{2, 2, 102}}, "102", 1, "102", false},
        {"value box: Ctrl+A, Ctrl+V, Enter", ValueBox, true, 2, 2, "55", "^A ^V Ret", Records,
         {{2, 2, 55}, {3, 2, 103}}, "103", 1, "55", true},
        {"value box: Ctrl+Q, Escape", ValueBox, true, 2, 2, nullptr, "^Q Esc", Records, {{2, 2, 102}},
         "102", -1, nullptr, false},
        {"value box: Edit > Select All, Edit > Copy", ValueBox, true, 2, 2, nullptr, "Edit>A Edit>C",
         Records, {{2, 2, 102}}, "102", Records, nullptr, false},
        {"cell editor: 5, Ctrl+A, Ctrl+X, Escape", Editor, true, 3, 1, nullptr, "5 ^A ^X Esc", Records,
         {{3, 1, 3}, {1, 1, 1}, {20, 1, 20}, {21, 1, 21}}, "3", 1, "5", false},
        {"cell editor, frame not yet active: 5, Ctrl+A, Ctrl+X, Escape", Editor, false, 3, 1, nullptr,
         "5 ^A ^X Esc", Records, {{3, 1, 3}, {20, 1, 20}}, "3", 1, "5", false},
        {"cell editor: 5, Ctrl+A, 8, Enter", Editor, true, 3, 1, nullptr, "5 ^A 8 Ret", Records,
         {{3, 1, 8}, {4, 1, 4}}, "4", -1, nullptr, true},
        {"cell editor: 5, Ctrl+A, Ctrl+C, Escape", Editor, true, 3, 1, "before", "5 ^A ^C Esc", Records,
         {{3, 1, 3}}, "3", 1, "5", false},
        {"cell editor: 5, Ctrl+A, Ctrl+V, Enter", Editor, true, 3, 1, "6.5", "5 ^A ^V Ret", Records,
         {{3, 1, 6.5}}, "4", 1, "6.5", true},
        {"cell editor: 5, Ctrl+Q, Enter", Editor, true, 3, 1, nullptr, "5 ^Q Ret", Records, {{3, 1, 5}},
         "4", -1, nullptr, true},
        {"grid: Ctrl+A, Ctrl+C, Escape", Grid, true, 2, 1, nullptr, "^A ^C Esc", Records,
         {{2, 1, 2}, {45, 1, 45}}, "2", Records, nullptr, false},
        {"grid, frame not yet active: Ctrl+A, Ctrl+C", Grid, false, 2, 1, nullptr, "^A ^C", Records,
         {{45, 1, 45}}, "2", Records, nullptr, false},
        {"grid: Ctrl+A, Ctrl+X", Grid, true, 2, 1, nullptr, "^A ^X", 0, {{1, 1, MissingValue}}, "",
         Records, nullptr, true},
        {"grid: Ctrl+X", Grid, true, 5, 1, nullptr, "^X", Records, {{5, 1, MissingValue}, {5, 2, 105}, {6, 1, 6}},
         "", 1, "5", true},
        {"grid, frame not yet active: Ctrl+X", Grid, false, 5, 1, nullptr, "^X", Records,
         {{5, 1, MissingValue}, {6, 1, 6}}, "", 1, "5", true},
        {"grid: Ctrl+V", Grid, true, 4, 1, "9.5\t99\r\n", "^V", Records, {{4, 1, 9.5}, {4, 2, 99}, {5, 1, 5}},
         "9.5", -1, nullptr, true},
        {"grid, frame not yet active: Ctrl+V", Grid, false, 4, 1, "9.5\t99\r\n", "^V", Records,
         {{4, 1, 9.5}, {4, 2, 99}}, "9.5", -1, nullptr, true},
        {"grid: Ctrl+V of an empty text", Grid, true, 4, 1, "", "^V", Records, {{4, 1, 4}, {4, 2, 104}}, "4",
         -1, nullptr, false},
        {"grid: Ctrl+V of blank lines", Grid, true, 4, 1, "  \r\n\r\n", "^V", Records, {{4, 1, 4}, {4, 2, 104}},
         "4", -1, nullptr, false},
        {"grid: Ctrl+Q, then 6, Enter", Grid, true, 4, 1, nullptr, "^Q 6 Ret", Records, {{4, 1, 6}}, "5", -1,
         nullptr, true},
    };
    const auto ctrl = [](QChar letter) {
        return std::pair{static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - u'A')),
                         QString(QChar(letter.unicode() - u'A' + 1))};
    };
    // Where the desktop leaves the activation meanwhile.
    QWidget elsewhere;
    elsewhere.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmData& w = load(Records);
        app->Fit.FitDone = 1;
        app->Data.DataSaved = 1;
        EnableSaveItems(app->Win);
        main->menuStatesChanged();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        click(c.row, c.col);
        if (c.road == ValueBox)
            QTest::mouseClick(w.txtValue, Qt::LeftButton);
        if (c.clipIn != nullptr)
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipIn));
        if (!c.frameActive) {
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        }
        // The keys go to the widget the frame keeps the focus in, as the window system's do.
        for (const QString& step : QString::fromLatin1(c.steps).split(u' ')) {
            QWidget* const focus = main->focusWidget();
            ASSERT_NE(focus, nullptr) << step.toStdString();
            if (step.startsWith(u'^')) {
                const auto [key, text] = ctrl(step[1]);
                QTest::sendKeyEvent(QTest::Click, focus, key, text, Qt::ControlModifier);
            } else if (step == QStringLiteral("Esc")) {
                QTest::keyClick(focus, Qt::Key_Escape);
            } else if (step == QStringLiteral("Ret")) {
                QTest::keyClick(focus, Qt::Key_Return);
            } else if (step.startsWith(QStringLiteral("Edit>"))) {
                const EditItem item = step.back() == u'A'   ? EditSelectAllItem
                                      : step.back() == u'C' ? EditCopyItem
                                      : step.back() == u'X' ? EditCutItem
                                                            : EditPasteItem;
                edit(item);
            } else {
                for (const QChar key : step) {
                    QTest::keyClick(main->focusWidget(), key.toLatin1());
                    QApplication::processEvents();
                }
            }
            QApplication::processEvents();
            // The editor over a cell shows the value being typed into that cell only.
            if (w.Text1->isVisible()) {
                EXPECT_TRUE(w.GrdData->cellRect(d().DataEditRow, d().DataEditCol)
                                .translated(w.GrdData->pos())
                                .contains(w.Text1->geometry().center()));
            }
        }
        EXPECT_EQ(d().DataRowCount, c.records);
        for (const Value& v : c.values) {
            const double held = v.column == 1 ? d().DataAge[v.record] : d().DataMeasure[v.record];
            EXPECT_EQ(held, v.want) << "record " << v.record << ", column " << v.column;
            // The grid shows what the record holds.
            if (v.record <= 20 && v.record <= c.records) {
                EXPECT_EQ(w.GrdData->text(v.record, v.column),
                          v.want == MissingValue ? QString() : QString::number(v.want, 'f', 2));
            }
        }
        EXPECT_FALSE(w.Text1->isVisible());
        EXPECT_NE(d().DataState, 2);
        EXPECT_EQ(w.txtValue->text(), QString::fromLatin1(c.shown));
        if (c.clipLines == 1) {
            EXPECT_EQ(clipboard().trimmed(), QString::fromLatin1(c.clipOut));
        } else if (c.clipLines > 1) {
            EXPECT_EQ(clipboard().count(PlatformLineEnd), c.clipLines);
        }
        // Nothing changed: no refit warning, nothing to save anew; a paste of nothing says so.
        std::vector<QString> said;
        if (c.changed)
            said.push_back(RefitWarning);
        else if (c.clipIn != nullptr && QString::fromLatin1(c.clipIn).trimmed().isEmpty())
            said.push_back(NoClipboardText);
        EXPECT_EQ(messages.texts(), said);
        EXPECT_EQ(app->Fit.FitDone, c.changed ? 0 : 1);
        EXPECT_EQ(d().DataSaved, c.changed ? 0 : 1);
        EXPECT_EQ(main->mnuFileItem[FileSaveItem]->isEnabled(), !c.changed);
        // Select All, chosen from the menu wherever the focus was or by its key in the
        // grid, shows the whole page selected in the grid.
        const QString steps = QString::fromLatin1(c.steps);
        if (c.records == Records
            && (steps.contains(QStringLiteral("Edit>A")) || (c.road == Grid && steps.contains(QStringLiteral("^A"))))) {
            EXPECT_TRUE(w.GrdData->highlight());
            EXPECT_EQ(w.GrdData->selStartRow(), 1);
            EXPECT_EQ(w.GrdData->selEndRow(), 20);
            EXPECT_EQ(w.GrdData->selStartCol(), 1);
            EXPECT_EQ(w.GrdData->selEndCol(), 4);
        }
        messages.clear();
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

// What the grid draws, read from its pixels: the cells drawn in a selection colour (with
// the focus or without it) and the cell that carries the current cell's frame.
struct DrawnGrid {
    int top = 0, bottom = -1, left = 0, right = -1;  // bounding rows and columns drawn selected
    int cells = 0;                                   // how many cells are
    bool active = false;                             // all of them in the colour of the focus
    int currentRow = 0, currentCol = 0;              // the framed cell; 0 when none
};

DrawnGrid drawnGrid(platform::Grid& grid)
{
    const QImage image = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = image.devicePixelRatio();
    const QColor activeColor = grid.selectionColor(true);
    const QColor inactiveColor = grid.selectionColor(false);
    const QRgb frameColor = grid.palette().color(QPalette::Text).rgb();
    // The style shades the current cell a little: a pixel is of a selection colour when
    // it lies nearer to it than to the other and near enough.
    const auto distance = [](QRgb pixel, const QColor& color) {
        const QColor p(pixel);
        return std::hypot(p.redF() - color.redF(), p.greenF() - color.greenF(), p.blueF() - color.blueF());
    };
    constexpr double Near = 0.06;
    DrawnGrid drawn;
    drawn.top = grid.rowCount();
    drawn.left = grid.colCount();
    drawn.active = true;
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) {
            const QRect cell = grid.cellRect(r, c);
            // The cell's ground: the most of its pixels inside the current cell's frame.
            int activeCount = 0, inactiveCount = 0, other = 0;
            for (int y = cell.top() + 4; y < cell.bottom() - 3; ++y)
                for (int x = cell.left() + 4; x < cell.right() - 3; ++x) {
                    const QRgb pixel = image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
                    const double toActive = distance(pixel, activeColor);
                    const double toInactive = distance(pixel, inactiveColor);
                    (std::min(toActive, toInactive) > Near ? other
                     : toActive < toInactive              ? activeCount
                                                          : inactiveCount)++;
                }
            if (activeCount + inactiveCount > other) {
                ++drawn.cells;
                drawn.top = std::min(drawn.top, r);
                drawn.bottom = std::max(drawn.bottom, r);
                drawn.left = std::min(drawn.left, c);
                drawn.right = std::max(drawn.right, c);
                drawn.active = drawn.active && activeCount > inactiveCount;
            }
            // The frame: the line just inside the cell's top edge, in the text colour.
            int framed = 0;
            for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
                framed += image.pixel(static_cast<int>(x * ratio), static_cast<int>((cell.top() + 1) * ratio)) == frameColor;
            if (framed > (cell.width() - 4) * 3 / 4) {
                EXPECT_EQ(drawn.currentRow, 0) << "a second cell framed: " << r << ", " << c;
                drawn.currentRow = r;
                drawn.currentCol = c;
            }
        }
    return drawn;
}

// What an Edit command acts on is what the grid draws selected when the menu opens, the
// cell framed as current for a paste; whichever control of the window has the focus, and
// whether a value was typed there or not. A selection begun in the header row (Select
// All, a column's header) stands for every record of its columns, one begun in the header
// column for the records of its rows. All through the real window: a click on a cell, the
// selection by its key or by a click on a header, a value typed into the cell editor or the
// value box, or a click into the value box alone, then the Edit menu opened and its item
// chosen with the mouse. Afterwards the grid has the focus and draws the selection in the
// colour of the focus. The grid once stopped drawing its selection as soon as it lost the
// focus, and ending the cell editor made the edited cell the selection while Select All
// still held: Edit > Clear erased every record while no cell was drawn selected.
TEST_F(DataEditWindow, EditCommandsActOnWhatIsDrawnSelectedWhenTheMenuOpens)
{
    constexpr int Records = 45;
    enum Selection { SelectAllKey, SelectAllFromValueBox, ColumnHeader, RowHeader };
    enum Road { CellEditor, ValueBoxTyped, ValueBoxClicked };
    const struct {
        Selection selection;
        const char* name;
        int top, bottom, left, right;  // what it draws selected on page 1
        bool wholeColumns;
    } selections[] = {
        {SelectAllKey, "Ctrl+A in the grid", 1, 20, 1, 4, true},
        {SelectAllFromValueBox, "Edit > Select All from the value box", 1, 20, 1, 4, true},
        {ColumnHeader, "the measurement's header", 1, 20, 2, 2, true},
        {RowHeader, "record 5's row header", 5, 5, 1, 4, false},
    };
    const struct {
        Road road;
        const char* name;
    } roads[] = {{CellEditor, "6 typed into the cell"}, {ValueBoxTyped, "61 typed into the value box"},
                 {ValueBoxClicked, "a click into the value box"}};
    const EditItem commands[] = {EditCutItem, EditCopyItem, EditClearItem, EditPasteItem};

    // The records as the test expects them: age, measurement, weight (1 without a weight
    // column, as the grid shows it), selector.
    struct Record {
        std::array<double, 3> numbers;
        QString selector;
    };
    const auto field = [](const Record& r, int col) {
        return col == ColumnSelector ? r.selector : QString::number(r.numbers[static_cast<std::size_t>(col - 1)]);
    };
    // The Edit menu opened with a click on its title, and an item chosen with a click.
    const auto openEdit = [this] {
        QMenuBar* const bar = main->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main->mnuEdit->menuAction()).center());
        QTRY_VERIFY(main->mnuEdit->isVisible());
        QApplication::processEvents();
    };
    const auto pick = [this](QAction* item) {
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(main->mnuEdit, Qt::LeftButton, {}, main->mnuEdit->actionGeometry(item).center());
        QTRY_VERIFY(!main->mnuEdit->isVisible());
        QApplication::processEvents();
    };

    for (const auto& sel : selections)
        for (const auto& road : roads)
            for (const EditItem command : commands) {
                SCOPED_TRACE(testing::Message() << sel.name << ", " << road.name << ", Edit item " << command);
                frmData& w = load(Records);
                main->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
                // After a fit: the first change warns, and the warning's box takes the
                // focus from the grid while it is shown (here to the value box) and gives
                // it back when it goes.
                app->Fit.FitDone = 1;
                messages.whileShown = [&w] {
                    QWidget* const had = QApplication::focusWidget();
                    w.txtValue->setFocus();
                    if (had != nullptr)
                        had->setFocus();
                };
                std::vector<Record> want(Records + 1);
                for (int i = 1; i <= Records; ++i)
                    want[static_cast<std::size_t>(i)] = {{double(i), 100.0 + i, 1.0}, QString()};
                QTableWidget* const table = w.GrdData->table();
                // The frame leaves room for the model dialog below the data window, which
                // gives up rows for it: made tall enough for the page, as a user does.
                QMdiSubWindow* const window = main->child(CodeDataWindow);
                window->resize(window->sizeHint());
                QApplication::processEvents();
                click(3, 2);
                switch (sel.selection) {
                case SelectAllKey:
                    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
                    break;
                case SelectAllFromValueBox: {
                    QTest::mouseClick(w.txtValue, Qt::LeftButton);
                    openEdit();
                    pick(main->mnuEditItem[EditSelectAllItem]);
                    // The grid has the focus and shows the page selected in its colour:
                    // the next key is the grid's, Ctrl+C copies every record.
                    const DrawnGrid drawn = drawnGrid(*w.GrdData);
                    EXPECT_EQ(drawn.cells, 80);
                    EXPECT_TRUE(drawn.active);
                    EXPECT_EQ(std::pair(drawn.currentRow, drawn.currentCol), std::pair(3, 2));
                    QGuiApplication::clipboard()->clear();
                    QTest::keyClick(main->focusWidget(), Qt::Key_C, Qt::ControlModifier);
                    EXPECT_EQ(clipboard().count(PlatformLineEnd), Records);
                    break;
                }
                case ColumnHeader: clickHeader(2); break;
                case RowHeader: {
                    QHeaderView* const header = table->verticalHeader();
                    const int y = header->sectionViewportPosition(4) + header->sectionSize(4) / 2;
                    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->width() / 2, y));
                    QApplication::processEvents();
                    break;
                }
                }
                const int row = w.GrdData->row();
                const int col = w.GrdData->col();
                const auto typedAt = static_cast<std::size_t>(row);
                switch (road.road) {
                case CellEditor:
                    ASSERT_EQ(main->focusWidget(), table);
                    QTest::keyClick(table, '6');
                    QApplication::processEvents();
                    ASSERT_TRUE(w.Text1->isVisible());
                    want[typedAt].numbers[static_cast<std::size_t>(col - 1)] = 6;
                    break;
                case ValueBoxTyped:
                    QTest::mouseClick(w.txtValue, Qt::LeftButton);
                    QTest::keyClick(w.txtValue, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(w.txtValue, QStringLiteral("61"));
                    want[typedAt].numbers[static_cast<std::size_t>(col - 1)] = 61;
                    break;
                case ValueBoxClicked: QTest::mouseClick(w.txtValue, Qt::LeftButton); break;
                }
                if (command == EditPasteItem)
                    QGuiApplication::clipboard()->setText(QStringLiteral("77\r\n"));
                else
                    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

                openEdit();
                const DrawnGrid drawn = drawnGrid(*w.GrdData);
                EXPECT_EQ(std::tuple(drawn.top, drawn.bottom, drawn.left, drawn.right),
                          std::tuple(sel.top, sel.bottom, sel.left, sel.right));
                EXPECT_EQ(drawn.cells, (sel.bottom - sel.top + 1) * (sel.right - sel.left + 1));
                EXPECT_EQ(std::pair(drawn.currentRow, drawn.currentCol), std::pair(row, col));
                pick(main->mnuEditItem[command]);

                // What the drawn selection stands for, and what the command does to it.
                const int first = sel.wholeColumns ? 1 : drawn.top;
                const int last = sel.wholeColumns ? Records : drawn.bottom;
                QStringList lines;
                for (int k = first; k <= last; ++k) {
                    QStringList fields;
                    for (int c = drawn.left; c <= drawn.right; ++c)
                        fields += field(want[static_cast<std::size_t>(k)], c);
                    lines += fields.join(u'\t');
                }
                int records = Records;
                if (command == EditCutItem || command == EditClearItem) {
                    if (drawn.left == 1 && drawn.right == 4) {
                        want.erase(want.begin() + first, want.begin() + last + 1);
                        records -= last - first + 1;
                    } else {
                        for (int k = first; k <= last; ++k)
                            for (int c = drawn.left; c <= drawn.right; ++c)
                                want[static_cast<std::size_t>(k)].numbers[static_cast<std::size_t>(c - 1)] = MissingValue;
                    }
                } else if (command == EditPasteItem) {
                    want[static_cast<std::size_t>(drawn.currentRow)].numbers[static_cast<std::size_t>(drawn.currentCol - 1)] = 77;
                }
                if (command == EditCutItem || command == EditCopyItem) {
                    QStringList got = clipboard().split(PlatformLineEnd);
                    if (!got.isEmpty() && got.back().isEmpty())
                        got.removeLast();
                    EXPECT_EQ(got, lines);
                }
                ASSERT_EQ(d().DataRowCount, records);
                for (int k = 1; k <= records; ++k) {
                    const Record& r = want[static_cast<std::size_t>(k)];
                    EXPECT_EQ(d().DataAge[k], r.numbers[0]) << k;
                    EXPECT_EQ(d().DataMeasure[k], r.numbers[1]) << k;
                    EXPECT_EQ(d().DataWeight[k], r.numbers[2]) << k;
                }
                // The command moved to the grid, which marks its selection as the keys'.
                EXPECT_EQ(main->focusWidget(), table);
                EXPECT_TRUE(drawnGrid(*w.GrdData).active);
                const bool changed = road.road != ValueBoxClicked || command != EditCopyItem;
                EXPECT_EQ(messages.texts(), changed ? std::vector<QString>{RefitWarning} : std::vector<QString>{});
                messages.whileShown = nullptr;
                app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
                messages.clear();
                main.reset();
            }
}

// A paste of what the grid shows changes nothing: on a data set without a weight column
// (the grid shows the weight 1), one Weighting cell copied and pasted back, or the
// program's own copy of every record pasted back at record 1, by the keys on the grid:
// no refit reminder, Save stays on, no weight column appears. A paste that changes only
// weights, with a weight column or without one, is a change. The weight 1 pasted back
// once counted as new whenever the data set had no weight column.
TEST_F(DataEditWindow, APasteOfWhatTheGridShowsChangesNothing)
{
    const struct {
        const char* name;
        bool weightColumn;
        const char* steps;       // cells clicked (row column) and keys, in order
        const char* clipIn;      // the clipboard before the steps; nullptr leaves it
        bool changed;
        double weight5;          // record 5's weight afterwards
    } cases[] = {
        {"a Weighting cell copied and pasted back", false, "5 3 ^C ^V", nullptr, false, 1},
        {"every record copied and pasted back at record 1", false, "3 2 ^A ^C 1 1 ^V", nullptr, false, 1},
        {"the weight 2.5 pasted, no weight column", false, "5 3 ^V", "2.5\r\n", true, 2.5},
        {"the weight 2.5 pasted over a weight column", true, "5 3 ^V", "2.5\r\n", true, 2.5},
        {"its own weight pasted back over a weight column", true, "5 3 ^C ^V", nullptr, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmData& w = load(30, c.weightColumn);
        app->Fit.FitDone = 1;
        app->Data.DataSaved = 1;
        EnableSaveItems(app->Win);
        main->menuStatesChanged();
        const std::int16_t columnSet = app->Data.DataColumnSet;
        if (c.clipIn != nullptr)
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipIn));
        QTableWidget* const table = w.GrdData->table();
        const QStringList steps = QString::fromLatin1(c.steps).split(u' ');
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps[i].startsWith(u'^')) {
                const auto key = static_cast<Qt::Key>(Qt::Key_A + (steps[i][1].unicode() - u'A'));
                QTest::sendKeyEvent(QTest::Click, table, key, QString(QChar(steps[i][1].unicode() - u'A' + 1)),
                                    Qt::ControlModifier);
            } else {
                click(steps[i].toInt(), steps[i + 1].toInt());
                ++i;
            }
            QApplication::processEvents();
        }
        EXPECT_EQ(messages.texts(), c.changed ? std::vector<QString>{RefitWarning} : std::vector<QString>{});
        EXPECT_EQ(main->mnuFileItem[FileSaveItem]->isEnabled(), !c.changed);
        EXPECT_EQ(d().DataSaved, c.changed ? 0 : 1);
        EXPECT_EQ(d().DataWeight[5], c.weight5);
        EXPECT_EQ(d().DataColumnSet, c.changed ? (columnSet | 1) : columnSet);
        EXPECT_EQ(d().DataRowCount, 30);
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        messages.clear();
        main.reset();
    }
}

// Copy and Paste through real Ctrl+A, Ctrl+C and Ctrl+V on the grid give back every
// number bit for bit, in a point and in a comma locale: values of 1 to 15 significant
// digits from 1E-05 to 1E+04, and two that print with an exponent. Whole columns (Select
// All) and a selection of the page.
TEST_F(DataEditWindow, CopyAndPasteGiveBackEveryNumberBitForBit)
{
    constexpr int Records = 30;
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // A value of so many significant digits: the decimal text of that precision, read.
    const auto value = [&](int digits, int exponent) {
        std::array<char, 64> text{};
        const double raw = mantissa(rng) * std::pow(10.0, exponent);
        const auto end = std::to_chars(text.data(), text.data() + text.size(), raw,
                                       std::chars_format::scientific, digits - 1).ptr;
        double v = 0;
        std::from_chars(text.data(), end, v);
        return v;
    };
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (const char* locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        const ScopedDefaultLocale user{QString::fromLatin1(locale)};
        frmData& w = load(Records, true);
        DataStore& data = app->Data;
        for (int i = 1; i <= Records; ++i) {
            const int digits = 1 + (i - 1) % 15;
            data.DataAge[i] = value(digits, i % 10 - 5);
            data.DataMeasure[i] = value(16 - digits, (i * 3) % 10 - 5);
            data.DataWeight[i] = value(digits, 0);
        }
        data.DataAge[Records - 1] = 3e-7;
        data.DataMeasure[Records] = 4.5e20;
        w.FillDataPage();
        QTableWidget* const table = w.GrdData->table();
        w.GrdData->setFocus();
        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        w.cmdPgDn->click();
        click(Records - 20 + 1, 1);  // record 31, the first after the data
        QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(data.DataRowCount, 2 * Records);
        // A selection of the page: records 1 to 20, age to weight, pasted at record 61.
        w.cmdHome->click();
        click(1, 1);
        click(20, 3, Qt::ShiftModifier);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        w.cmdPgDn->click();
        w.cmdPgDn->click();
        w.cmdPgDn->click();
        click(1, 1);
        QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(data.DataRowCount, 2 * Records + 20);
        for (int i = 1; i <= Records; ++i) {
            SCOPED_TRACE(i);
            for (const int copy : {Records + i, 2 * Records + i}) {
                if (copy > 2 * Records + 20)
                    continue;
                EXPECT_EQ(bits(data.DataAge[copy]), bits(data.DataAge[i])) << data.DataAge[i];
                EXPECT_EQ(bits(data.DataMeasure[copy]), bits(data.DataMeasure[i])) << data.DataMeasure[i];
                EXPECT_EQ(bits(data.DataWeight[copy]), bits(data.DataWeight[i])) << data.DataWeight[i];
            }
        }
        EXPECT_TRUE(messages.texts().empty());
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

// In a comma locale a typed value with a digit that is no number is refused with a
// message naming the separator, and the cell keeps its value (no refit warning, as
// nothing changed); a number is stored; empty text and words are missing, as always.
// A paste of point numbers asks first, and Cancel leaves the page and the records.
TEST_F(DataEditWindow, TypedAndPastedValuesInTheGermanLocale)
{
    const ScopedDefaultLocale comma{QStringLiteral("de_DE")};
    const double m = MissingValue;
    const struct {
        QString typed;
        bool refused;
        double age;
        const char* cell;
    } cases[] = {
        {QStringLiteral("3.5"), true, 2.0, "2,00"},
        {QStringLiteral("3,5"), false, 3.5, "3,50"},
        {QStringLiteral("1.234,5"), true, 2.0, "2,00"},
        {QStringLiteral("abc"), false, m, ""},
        {QString(), false, m, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        frmData& w = load(3);
        // As after a fit and a save: typing turns these off until the value is known.
        app->Fit.FitDone = 1;
        app->Data.DataSaved = 1;
        app->Win.WinGraphItem[KindZScores] = true;
        QTableWidget* const table = w.GrdData->table();
        w.GrdData->setFocus();
        click(2, 1);
        // The first character opens the editor over the cell; an empty value is one
        // character taken back.
        QTest::keyClicks(table, c.typed.isEmpty() ? QStringLiteral("x") : c.typed.left(1));
        QApplication::processEvents();
        ASSERT_TRUE(w.Text1->isVisible());
        if (c.typed.isEmpty())
            QTest::keyClick(w.Text1, Qt::Key_Backspace);
        else
            QTest::keyClicks(w.Text1, c.typed.mid(1));
        QTest::keyClick(w.Text1, Qt::Key_Return);
        EXPECT_EQ(d().DataAge[2], c.age);
        EXPECT_EQ(w.GrdData->text(2, 1), QString::fromLatin1(c.cell));
        EXPECT_NE(d().DataState, 2);  // the edit is over either way
        EXPECT_EQ(d().DataRowCount, 3);
        if (c.refused) {
            EXPECT_EQ(messages.texts(), std::vector<QString>{TypedNumberRefused(c.typed)});
            EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("decimal separator \",\"")));
            EXPECT_EQ(app->Fit.FitDone, 1);
            EXPECT_EQ(d().DataSaved, 1);
            EXPECT_TRUE(app->Win.WinGraphItem[KindZScores]);
        } else {
            EXPECT_EQ(messages.texts(), std::vector<QString>{RefitWarning});
            EXPECT_EQ(d().DataSaved, 0);
            EXPECT_FALSE(app->Win.WinGraphItem[KindZScores]);
        }
        messages.clear();
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }

    frmData& w = load(3);
    QTableWidget* const table = w.GrdData->table();
    QGuiApplication::clipboard()->setText(QStringLiteral("3.5\t99.1\r\n4\t100,2\r\n"));
    w.GrdData->setFocus();
    click(1, 1);
    messages.script({Messages::Answer::Cancel});
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_TRUE(messages.entries()[0].question);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("2 of 4 values with digits")));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(d().DataAge[i], double(i));
        EXPECT_EQ(d().DataMeasure[i], 100.0 + i);
    }
    EXPECT_EQ(w.GrdData->text(1, 1), QStringLiteral("1,00"));
    messages.script({Messages::Answer::Ok});
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d().DataAge[1], m);
    EXPECT_EQ(d().DataMeasure[1], m);
    EXPECT_EQ(d().DataAge[2], 4.0);
    EXPECT_EQ(d().DataMeasure[2], 100.2);
    EXPECT_EQ(w.GrdData->text(2, 2), QStringLiteral("100,20"));
}

// A paste past record 100,000: "Data not copied completely." appears over the page
// that shows the records pasted, not over the page before.
TEST_F(DataEditWindow, PasteIncompleteComesOverThePastedPage)
{
    frmData& w = load(30);
    w.GotoDataRow(99990);
    const int row = RowOfRecord(99990, PageOfRecord(99990));
    click(row, 1);
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += QStringLiteral("%1\t%2\r\n").arg(i).arg(50 + i);
    QGuiApplication::clipboard()->setText(text);
    bool shownOverThePaste = false;
    messages.whileShown = [&] {
        shownOverThePaste = w.GrdData->text(row, 1) == QStringLiteral("1.00")
                            && w.GrdData->text(DataGridRows - 1, 2) == QStringLiteral("61.00");
    };
    QTest::keyClick(w.GrdData->table(), Qt::Key_V, Qt::ControlModifier);
    messages.whileShown = nullptr;
    EXPECT_EQ(messages.texts(), std::vector<QString>{PasteIncomplete});
    EXPECT_TRUE(shownOverThePaste);
    EXPECT_EQ(d().DataRowCount, MaxRecords);
}

TEST_F(DataEditWindow, SelectAllEndsWhenAnotherWindowBecomesActive)
{
    load(30);
    edit(EditSelectAllItem);
    main->mnuModel->trigger();  // the model dialog becomes the active window
    ASSERT_NE(main->modelDialog(), nullptr);
    main->mdiArea->setActiveSubWindow(main->child(CodeDataWindow));
    edit(EditClearItem);
    // The page shown was selected: its 20 records go, not all 30.
    EXPECT_EQ(d().DataRowCount, 10);
    EXPECT_EQ(d().DataAge[1], 21.0);
}

TEST_F(DataEditWindow, SelectionDialogThroughOkRefusalAndCancel)
{
    frmData& w = load(46, true);
    modals.script([](QDialog& dialog) {
        auto& s = dynamic_cast<frmSelectData&>(dialog);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Select Data "));
        EXPECT_TRUE(s.SSTabSelect->isTabEnabled(1));
        EXPECT_EQ(s.lblT->text(), QStringLiteral(" 2"));
        EXPECT_EQ(s.lblS->text(), QStringLiteral(" 2"));
        s.txtAge1->setText(QStringLiteral("6"));
        s.lstSelect->item(0)->setSelected(false);  // "boys" off
        EXPECT_EQ(s.lblS->text(), QStringLiteral(" 1"));
        s.cmdOK->click();
    });
    w.cmdSelect->click();
    EXPECT_EQ(app->Work.WorkAgeLow, 6.0);
    EXPECT_EQ(app->Work.WorkAgeLimited, 1);
    EXPECT_EQ(app->Data.DataGroupFilter, 1);
    EXPECT_EQ(app->Work.WorkCount, 20);  // the odd ages 7..45

    // A limit that is not a number: the message, the dialog stays, nothing stored;
    // then Cancel.
    modals.script([](QDialog& dialog) {
        auto& s = dynamic_cast<frmSelectData&>(dialog);
        s.txtMeas2->setText(QStringLiteral("lots"));
        s.cmdOK->click();
        EXPECT_TRUE(s.isVisible());
        s.txtMeas2->setText(QStringLiteral("120"));
        s.cmdClose->click();
    });
    w.cmdSelect->click();
    EXPECT_EQ(messages.texts(), std::vector<QString>{MeasureLimitsNotNumbers});
    EXPECT_EQ(app->Work.WorkMeasureLimited, 0);
    EXPECT_EQ(app->Work.WorkCount, 20);
}

// The group list follows the records, not the road by which they came: two records
// pasted without a label, and the same records after a selector cell was typed over
// with the label it held. The first once listed an empty, unnamed group and the second
// did not.
TEST_F(DataEditWindow, TheGroupListIsTheSameWhateverTheEditHistory)
{
    frmData& w = load(30, true);
    const auto groupsShown = [&] {
        QStringList labels;
        modals.script([&labels](QDialog& dialog) {
            auto& s = dynamic_cast<frmSelectData&>(dialog);
            for (int i = 0; i < s.lstSelect->count(); ++i)
                labels << s.lstSelect->item(i)->text();
            s.cmdClose->click();
        });
        w.cmdSelect->click();
        return labels;
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("50\t150\r\n51\t151\r\n"));
    w.cmdPgDn->click();
    click(11, 1);  // record 31, the first after the data
    edit(EditPasteItem);
    ASSERT_EQ(d().DataRowCount, 32);
    ASSERT_TRUE(d().DataSelector[31].isEmpty());
    const QStringList afterPaste = groupsShown();

    click(1, 4);  // record 21, "girls", typed over with its own label
    type(w.txtValue, QStringLiteral("girls"));
    w.GrdData->setFocus();
    ASSERT_EQ(d().DataState, 1);
    const QStringList afterEdit = groupsShown();

    EXPECT_EQ(afterPaste, afterEdit);
    EXPECT_EQ(afterPaste, (QStringList{NoLabelGroupText, QStringLiteral("boys"), QStringLiteral("girls")}));
}

TEST_F(DataEditWindow, RenameDialogThroughOkAndCancel)
{
    frmData& w = load(25);
    modals.script([](QDialog& dialog) {
        auto& r = dynamic_cast<frmRename&>(dialog);
        EXPECT_EQ(r.txtP->text(), QStringLiteral("d"));
        r.txtT->setText(QStringLiteral("Years"));
        r.cmdCancel->click();
    });
    w.cmdRename->click();
    EXPECT_EQ(d().DataNameAge, QStringLiteral("Age"));
    modals.script([](QDialog& dialog) {
        auto& r = dynamic_cast<frmRename&>(dialog);
        r.txtT->setText(QStringLiteral("Years"));
        QTest::keyClicks(r.txtY, QStringLiteral(" in cm, measured twice over"));  // 20 at most
        r.txtP->setText(QStringLiteral("height"));
        r.cmdOK->click();
    });
    w.cmdRename->click();
    EXPECT_EQ(d().DataNameAge, QStringLiteral("Years"));
    EXPECT_EQ(d().DataNameMeasure, QStringLiteral("Measure in cm, measu"));
    EXPECT_EQ(w.GrdData->text(0, 1), QStringLiteral("Years"));
    EXPECT_TRUE(d().DataPath.endsWith(QStringLiteral("/height.txt")));
}

// A project and a name longer than a box takes for new text show whole and stay so
// when only another box is edited; a project with a folder in it is refused with a
// message and the dialog stays open; each box selects its text when tabbed into.
TEST_F(DataEditWindow, RenameKeepsLongNamesAndRefusesAFolderInTheProject)
{
    frmData& w = load(25);
    const QString path = QDir(folder).filePath(QStringLiteral("boys_height_reference_2020.txt"));
    app->Data.DataPath = path;
    app->Data.DataNameSelector = QStringLiteral("School and class, 2020");
    modals.script([this](QDialog& dialog) {
        auto& r = dynamic_cast<frmRename&>(dialog);
        EXPECT_EQ(r.txtP->text(), QStringLiteral("boys_height_reference_2020"));
        EXPECT_EQ(r.txtS->text(), QStringLiteral("School and class, 2020"));
        r.show();
        QApplication::setActiveWindow(&r);
        r.txtT->setFocus();
        QTest::keyClick(r.txtT, Qt::Key_Tab);
        EXPECT_TRUE(r.txtY->hasFocus());
        r.txtW->setFocus(Qt::MouseFocusReason);  // a click selects the whole text too
        QApplication::processEvents();
        EXPECT_EQ(r.txtW->selectedText(), QStringLiteral("Weighting"));
        r.txtT->setFocus();
        r.txtT->selectAll();
        QTest::keyClicks(r.txtT, QStringLiteral("Years"));

        r.txtP->setText(QStringLiteral("../x"));
        r.cmdOK->click();
        EXPECT_TRUE(r.isVisible());
        EXPECT_EQ(messages.texts(), std::vector<QString>{ProjectNameRefused});
        r.txtP->setText(QStringLiteral("boys_height_reference_2020"));
        r.cmdOK->click();
    });
    w.cmdRename->click();
    EXPECT_EQ(d().DataNameAge, QStringLiteral("Years"));
    EXPECT_EQ(d().DataNameSelector, QStringLiteral("School and class, 2020"));
    EXPECT_EQ(d().DataPath, path);
}

TEST_F(DataEditWindow, WeightingDialogThroughOkAndItsCloseBox)
{
    load(30, true);
    ASSERT_EQ(app->Work.WorkWeightMode, 2);  // a weight column is read scaled
    main->mnuEdit_Click();
    ASSERT_TRUE(main->mnuEditPItem[4]->isEnabled());
    modals.script([](QDialog& dialog) {
        auto& wd = dynamic_cast<frmWeight&>(dialog);
        EXPECT_TRUE(wd.optSum->isChecked());
        wd.optNo->setChecked(true);
        wd.reject();  // the close box
    });
    main->mnuEditPItem[4]->trigger();
    EXPECT_EQ(app->Work.WorkWeightMode, 2);
    modals.script([](QDialog& dialog) {
        auto& wd = dynamic_cast<frmWeight&>(dialog);
        wd.optUnscale->setChecked(true);
        wd.cmdOK->click();
    });
    main->mnuEditPItem[4]->trigger();
    EXPECT_EQ(app->Work.WorkWeightMode, 1);
    EXPECT_EQ(d().DataState, 1);
}

TEST_F(DataEditWindow, SummaryDialogShowsBothTabs)
{
    frmData& w = load(30, true);
    modals.script([](QDialog& dialog) {
        auto& s = dynamic_cast<frmSummary&>(dialog);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Summary"));
        EXPECT_EQ(s.lblRecord2->text(), QStringLiteral(" 30"));
        EXPECT_EQ(s.lblScale->text(), QStringLiteral("Field"));
        EXPECT_EQ(s.lblSelect4->text(), QStringLiteral(" 4"));
        EXPECT_EQ(s.lstCode->count(), 2);
        EXPECT_EQ(s.lbln2->text(), QStringLiteral(" 30"));
        EXPECT_EQ(s.lblnc2->text(), QStringLiteral(" 30"));
        EXPECT_EQ(s.lblRangT2->text(), QStringLiteral(" 1.00 - 30.00"));
        s.cmdOK->click();
    });
    w.cmdSum->click();
    EXPECT_EQ(d().DataState, 0);  // the starting curves are ready for the next fit
}

TEST_F(DataEditWindow, Screens)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    // A real fit of simulated growth data with weights and two groups, and a few
    // records without a label.
    start();
    QByteArray text;
    const QList<QByteArray> lines = simulated(600, growth).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty())
            text += line + (i % 50 == 7 ? " 1\r\n" : i % 3 == 0 ? " 2 boys\r\n" : " 1 girls\r\n");
    }
    fileDialogs.script(write(QStringLiteral("growth.txt"), text));
    modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4")));
    main->mnuFileItem[1]->trigger();
    main->mnuModel->trigger();
    frmModel* const model = main->modelDialog();
    ASSERT_NE(model, nullptr);
    press(model->cmdFit);
    ASSERT_EQ(app->Fit.FitFailed, 0);
    frmData& w = *data();

    const auto picture = [&](const char* name) {
        return [=](QDialog& dialog) {
            dialog.show();
            dialog.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(dialog.grab().save(QDir(target).filePath(QString::fromLatin1(name))));
            dialog.reject();
        };
    };
    modals.script([&](QDialog& dialog) {
        auto& s = dynamic_cast<frmSelectData&>(dialog);
        s.txtAge1->setText(QStringLiteral("2.5"));
        picture("select-data-range.png")(dialog);
    });
    w.cmdSelect->click();
    modals.script([&](QDialog& dialog) {
        auto& s = dynamic_cast<frmSelectData&>(dialog);
        s.SSTabSelect->setCurrentIndex(1);
        s.lstSelect->item(1)->setSelected(false);
        picture("select-data-group.png")(dialog);
    });
    w.cmdSelect->click();
    // A project longer than a box takes for new text shows whole.
    app->Data.DataPath = QDir(folder).filePath(QStringLiteral("boys_height_reference_2020.txt"));
    modals.script(picture("rename.png"));
    w.cmdRename->click();
    modals.script(picture("summary-original.png"));
    w.cmdSum->click();
    modals.script([&](QDialog& dialog) {
        dynamic_cast<frmSummary&>(dialog).SSTab1->setCurrentIndex(1);
        picture("summary-lms.png")(dialog);
    });
    w.cmdSum->click();
    main->mnuEdit_Click();
    modals.script(picture("weighting.png"));
    main->mnuEditPItem[4]->trigger();
    // Go to a record, then Right: its measurement current and marked, the value box
    // showing every digit the grid rounds.
    modals.script([](QDialog& dialog) {
        auto& go = dynamic_cast<frmGo&>(dialog);
        QTest::keyClicks(go.txtGo, QStringLiteral("25"));
        go.cmdOK->click();
    });
    w.cmdGo->click();
    QTest::keyClick(w.GrdData->table(), Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_TRUE(main->child(CodeDataWindow)->grab().save(QDir(target).filePath(QStringLiteral("data-window-go-to.png"))));
    // The measurement's column selected by its header, then a click into the value box:
    // the column stays drawn, paler, and the current cell framed.
    clickHeader(2);
    QTest::mouseClick(w.txtValue, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(main->child(CodeDataWindow)
                    ->grab()
                    .save(QDir(target).filePath(QStringLiteral("data-window-value-box-focus.png"))));
}

}  // namespace
