// The data window: pages of 20 records, the paging buttons and keys, typing over a
// cell or into the value box, the cursor keys, and the go-to-record dialog.

#include "desktop_fixture.h"

#include "data/closing_step.h"
#include "data/file_text.h"
#include "data/locale_numbers.h"
#include "data/recent_files.h"
#include "model/data_edit.h"
#include "model/fit_run.h"
#include "model/menu_states.h"
#include "windows/frmGo.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>

#include <functional>

namespace {

using Answer = Messages::Answer;

class DataWindow : public DesktopFixture {
protected:
    frmData& load(int count)
    {
        start();
        openText(write(QStringLiteral("d.txt"), records(count).toUtf8()));
        EXPECT_NE(data(), nullptr);
        // Focus changes, which commit a typed value, reach an active window only.
        QApplication::setActiveWindow(main.get());
        return *data();
    }

    QString cell(int row, int col) const { return data()->GrdData->text(row, col); }
    int page() const { return app->Data.DataPage; }

    // Go to record, typed into the dialog.
    void goTo(const QString& typed, bool expectClosed = true)
    {
        modals.script([=](QDialog& dialog) {
            auto& go = dynamic_cast<frmGo&>(dialog);
            EXPECT_EQ(go.windowTitle(), QStringLiteral("Go to "));
            QTest::keyClicks(go.txtGo, typed);
            go.cmdOK->click();
            EXPECT_EQ(go.isVisible(), !expectClosed);
            if (go.isVisible())
                go.cmdCancel->click();
        });
        data()->cmdGo->click();
    }
};

TEST_F(DataWindow, PagingButtonsStopAfterTheLastFullPage)
{
    frmData& d = load(45);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(cell(20, 0), QStringLiteral("20"));
    EXPECT_EQ(cell(20, 2), QStringLiteral("120.00"));
    d.cmdPgDn->click();
    d.cmdPgDn->click();
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(cell(1, 0), QStringLiteral("41"));
    EXPECT_EQ(cell(5, 1), QStringLiteral("45.00"));
    EXPECT_EQ(cell(6, 1), QString());  // past the last record
    EXPECT_EQ(cell(20, 0), QStringLiteral("60"));
    d.cmdPgDn->click();
    EXPECT_EQ(page(), 3);
    d.cmdPgUp->click();
    EXPECT_EQ(page(), 2);
    d.cmdHome->click();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(app->Data.DataGotoRow, 1);
    d.cmdEnd->click();
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(d.GrdData->row(), 5);
    EXPECT_EQ(d.GrdData->selEndCol(), 2);
}

TEST_F(DataWindow, FullLastPageLetsPgDnOnToAnEmptyPageAndTheKeyFurther)
{
    frmData& d = load(40);
    d.cmdPgDn->click();
    d.cmdPgDn->click();
    d.cmdPgDn->click();
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(cell(1, 0), QStringLiteral("41"));
    // The Page Down key goes on whatever the record count.
    QTest::keyClick(d.GrdData->table(), Qt::Key_PageDown);
    EXPECT_EQ(page(), 4);
    app->Data.DataPage = 1099;
    QTest::keyClick(d.GrdData->table(), Qt::Key_PageDown);
    QTest::keyClick(d.GrdData->table(), Qt::Key_PageDown);
    EXPECT_EQ(page(), 1100);
    QTest::keyClick(d.GrdData->table(), Qt::Key_PageUp);
    EXPECT_EQ(page(), 1099);
}

TEST_F(DataWindow, CursorKeysStayInsideThePage)
{
    frmData& d = load(3);
    QTableWidget* const table = d.GrdData->table();
    d.GrdData->setCurrentCell(1, 1);
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClick(table, Qt::Key_Left);
    EXPECT_EQ(d.GrdData->row(), 1);
    EXPECT_EQ(d.GrdData->col(), 1);
    QTest::keyClick(table, Qt::Key_Return);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(d.GrdData->row(), 2);
    EXPECT_EQ(d.GrdData->col(), 2);
    EXPECT_EQ(d.txtValue->text(), QStringLiteral("102"));
    d.GrdData->setCurrentCell(20, 4);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(d.GrdData->row(), 20);
    EXPECT_EQ(d.GrdData->col(), 4);
}

TEST_F(DataWindow, TypingOverACellAfterTheDataAddsARecord)
{
    frmData& d = load(3);
    QTableWidget* const table = d.GrdData->table();
    d.GrdData->setFocus();
    d.GrdData->setCurrentCell(4, 1);
    QTest::keyClick(table, Qt::Key_7);
    QApplication::processEvents();
    ASSERT_TRUE(d.Text1->isVisible());
    EXPECT_TRUE(d.Text1->hasFocus());
    QTest::keyClicks(d.Text1, QStringLiteral(".5"));
    EXPECT_EQ(d.Text1->text(), QStringLiteral("7.5"));
    EXPECT_EQ(d.txtValue->text(), QStringLiteral("7.5"));
    EXPECT_EQ(app->Data.DataState, 2);
    EXPECT_EQ(app->Data.DataEditRow, 4);
    QTest::keyClick(d.Text1, Qt::Key_Return);  // moves on, the editor commits
    EXPECT_FALSE(d.Text1->isVisible());
    EXPECT_EQ(app->Data.DataRowCount, 4);
    EXPECT_EQ(app->Data.DataAge[4], 7.5);
    EXPECT_EQ(app->Data.DataState, 1);
    EXPECT_EQ(cell(4, 1), QStringLiteral("7.50"));  // as the stored value shows
    EXPECT_EQ(d.GrdData->row(), 5);

    // Text that is no number stores a missing value, adds no record, and shows as the
    // missing value it became, in the cell and in the value box.
    d.GrdData->setCurrentCell(3, 2);
    QTest::keyClicks(table, QStringLiteral("a"));
    QApplication::processEvents();
    QTest::keyClicks(d.Text1, QStringLiteral("bc"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("103.00"));
    d.GrdData->setFocus();  // leaving the editor commits, the cell stays current
    EXPECT_TRUE(isMissing(app->Data.DataMeasure[3]));
    EXPECT_EQ(cell(3, 2), QString());
    EXPECT_EQ(d.txtValue->text(), QString());
    d.GrdData->setCurrentCell(6, 2);
    QTest::keyClick(table, Qt::Key_X);
    QApplication::processEvents();
    QTest::keyClick(d.Text1, Qt::Key_Return);
    EXPECT_EQ(app->Data.DataRowCount, 4);
    EXPECT_TRUE(isMissing(app->Data.DataMeasure[6]));
    EXPECT_EQ(cell(6, 2), QString());
    // The selector column counts even empty.
    d.GrdData->setCurrentCell(9, 4);
    QTest::keyClick(table, Qt::Key_A);
    QApplication::processEvents();
    QTest::keyClick(d.Text1, Qt::Key_Backspace);
    QTest::keyClick(d.Text1, Qt::Key_Return);
    EXPECT_EQ(app->Data.DataRowCount, 9);
    EXPECT_TRUE(app->Data.DataSelector[9].isEmpty());
}

TEST_F(DataWindow, TypingIntoTheValueBoxEditsTheLastClickedCell)
{
    frmData& d = load(3);
    app->Fit.FitDone = 1;  // after a fit, the first edit warns once
    QTest::mouseClick(d.GrdData->table()->viewport(), Qt::LeftButton, {},
                      d.GrdData->table()->visualItemRect(d.GrdData->table()->item(1, 1)).center());
    EXPECT_EQ(d.LastRow, 2);
    EXPECT_EQ(d.LastCol, 2);
    EXPECT_EQ(app->Data.DataSelRow, 2);
    EXPECT_EQ(d.txtValue->text(), QStringLiteral("102"));
    d.txtValue->setFocus();
    d.txtValue->selectAll();
    QTest::keyClicks(d.txtValue, QStringLiteral("99"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("99"));
    EXPECT_EQ(app->Data.DataState, 2);
    d.GrdData->setFocus();  // leaving the box commits
    EXPECT_EQ(app->Data.DataMeasure[2], 99.0);
    EXPECT_EQ(app->Data.DataState, 1);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("Click Fit to update model after editing."));
    EXPECT_EQ(app->Fit.FitDone, 0);
}

// Record 4's measurement is clicked, then the cursor moves by another road; what is
// typed into the value box goes into the cell the grid shows as current, and the box
// shows that cell's text before (never the clicked cell's).
TEST_F(DataWindow, ValueBoxWritesTheCellShownAsCurrentAfterEveryMove)
{
    const struct {
        const char* road;
        std::function<void(frmData&)> move;
        std::int32_t record;  // the record shown current after the move, its age cell
    } cases[] = {
        {"Page Down key", [](frmData& d) { QTest::keyClick(d.GrdData->table(), Qt::Key_PageDown); }, 21},
        {"PgDn button", [](frmData& d) { d.cmdPgDn->click(); }, 21},
        {"Home button", [](frmData& d) { d.cmdPgDn->click(); d.cmdHome->click(); }, 1},
        {"End button", [](frmData& d) { d.cmdEnd->click(); }, 45},
        {"Go to", [this](frmData&) { goTo(QStringLiteral("30")); }, 30},
        {"a chart's point", [this](frmData&) { main->showDataRow(33); }, 33},
    };
    frmData& d = load(45);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        d.cmdHome->click();
        QTableWidget* const table = d.GrdData->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(3, 1)).center());
        ASSERT_EQ(d.txtValue->text(), QStringLiteral("104"));
        c.move(d);
        const std::int32_t row = c.record - (page() - 1) * 20;
        ASSERT_EQ(d.GrdData->row(), row);
        ASSERT_EQ(d.GrdData->col(), 1);
        EXPECT_EQ(d.txtValue->text(), QString::number(app->Data.DataAge[c.record]));
        d.txtValue->setFocus();
        d.txtValue->selectAll();
        QTest::keyClicks(d.txtValue, QStringLiteral("99"));
        EXPECT_EQ(cell(row, 1), QStringLiteral("99"));
        d.GrdData->setFocus();  // leaving the box commits
        EXPECT_EQ(app->Data.DataAge[c.record], 99.0);
        EXPECT_EQ(app->Data.DataMeasure[4], 104.0);
        EXPECT_EQ(app->Data.DataMeasure[c.record], 100.0 + c.record);
        EXPECT_EQ(app->Data.DataMeasure[24], 124.0);
    }
}

// Opening the File, Help or Window menu leaves a value being typed pending; the Edit,
// Graph and Model menus commit it before they act.
TEST_F(DataWindow, OnlyTheEditGraphAndModelMenusCommitATypedValue)
{
    frmData& d = load(30);
    main->mdiArea->setActiveSubWindow(main->child(CodeDataWindow));
    const auto typeInto = [&](const QString& text) {
        d.GrdData->setCurrentCell(2, 2);
        QTest::mouseClick(d.GrdData->table()->viewport(), Qt::LeftButton, {},
                          d.GrdData->table()->visualItemRect(d.GrdData->table()->item(1, 1)).center());
        d.txtValue->setFocus();
        d.txtValue->selectAll();
        QTest::keyClicks(d.txtValue, text);
        ASSERT_EQ(app->Data.DataState, 2);
    };
    const auto openAndClose = [&](QMenu* menu) {
        main->menuBar()->setActiveAction(menu->menuAction());  // as a click on its title
        QApplication::processEvents();
        ASSERT_TRUE(menu->isVisible());
        menu->hide();
        QApplication::processEvents();
    };
    typeInto(QStringLiteral("55"));
    for (QMenu* const menu : {main->mnuFile, main->mnuHelp, main->mnuWindow}) {
        SCOPED_TRACE(menu->title().toStdString());
        openAndClose(menu);
        EXPECT_EQ(app->Data.DataState, 2);
        EXPECT_EQ(app->Data.DataMeasure[2], 102.0);
    }
    openAndClose(main->mnuEdit);
    EXPECT_EQ(app->Data.DataState, 1);
    EXPECT_EQ(app->Data.DataMeasure[2], 55.0);

    typeInto(QStringLiteral("66"));
    openAndClose(main->mnuGraph);
    EXPECT_EQ(app->Data.DataMeasure[2], 66.0);

    // A File road that writes the data set takes the pending value with it; without
    // a fit the road then ends, as Save As is off.
    typeInto(QStringLiteral("77"));
    main->mnuFileItem_Click(FileSaveAsItem);
    EXPECT_EQ(app->Data.DataState, 1);
    EXPECT_EQ(app->Data.DataMeasure[2], 77.0);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(DataWindow, GoToShowsTheRecordsPage)
{
    frmData& d = load(100);
    goTo(QStringLiteral("250"));  // past the data: the first empty row after it
    EXPECT_EQ(app->Data.DataGotoRow, 101);
    EXPECT_EQ(page(), 6);
    EXPECT_EQ(d.GrdData->row(), 1);
    goTo(QStringLiteral("12.5"));  // halves to the even neighbour
    EXPECT_EQ(app->Data.DataGotoRow, 12);
    goTo(QStringLiteral("13.5"));
    EXPECT_EQ(app->Data.DataGotoRow, 14);
    goTo(QStringLiteral("21"));
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(d.GrdData->row(), 1);
    EXPECT_EQ(d.GrdData->selStartCol(), 1);
    EXPECT_EQ(d.GrdData->selEndCol(), 2);
    goTo(QStringLiteral("20"));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(d.GrdData->row(), 20);
    goTo(QStringLiteral("abc"));  // no number: the last record asked for again
    EXPECT_EQ(app->Data.DataGotoRow, 20);
    goTo(QStringLiteral("99999999999"));  // beyond any record number
    EXPECT_EQ(app->Data.DataGotoRow, 101);
    EXPECT_TRUE(messages.entries().empty());

    goTo(QStringLiteral("0"), false);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Record number outside valid range.")});
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
}

// Keys go where the focus is, as the keyboard's do, one at a time.
void pressKeys(const QString& keys)
{
    for (const QChar c : keys) {
        QWidget* const target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
        QApplication::processEvents();
    }
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* const target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

// A spreadsheet user types a new record field by field: File > New, an age, Tab, a
// measurement, Enter. Tab once left the grid for the Select button, and only the age
// was stored.
TEST_F(DataWindow, TabAndShiftTabMoveThroughTheFieldsAndCommit)
{
    start();
    QApplication::setActiveWindow(main.get());
    main->mnuFileItem[FileNewItem]->trigger();
    ASSERT_NE(data(), nullptr);
    frmData& d = *data();
    QWidget* const grid = d.GrdData->table();
    const auto at = [&](int row, int col) {
        EXPECT_EQ(d.GrdData->row(), row);
        EXPECT_EQ(d.GrdData->col(), col);
        EXPECT_EQ(QApplication::focusWidget(), grid);  // the focus stays in the grid
    };
    ASSERT_EQ(QApplication::focusWidget(), grid);
    pressKeys(QStringLiteral("3.5"));
    pressKey(Qt::Key_Tab);
    at(1, 2);
    EXPECT_EQ(app->Data.DataAge[1], 3.5);
    pressKeys(QStringLiteral("99.1"));
    pressKey(Qt::Key_Return);
    at(2, 2);
    EXPECT_EQ(app->Data.DataMeasure[1], 99.1);
    EXPECT_EQ(app->Data.DataRowCount, 1);

    // From the last field to the first of the next record, and Shift+Tab back, typed
    // values committed on the way; Backtab is Shift+Tab as other systems send it.
    d.GrdData->setCurrentCell(1, 4);
    pressKeys(QStringLiteral("girls"));
    pressKey(Qt::Key_Tab);
    at(2, 1);
    EXPECT_EQ(app->Data.DataSelector[1], QStringLiteral("girls"));
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    at(1, 4);
    pressKeys(QStringLiteral("2"));
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    at(1, 3);
    EXPECT_EQ(app->Data.DataSelector[1], QStringLiteral("2"));
    pressKey(Qt::Key_Backtab);
    at(1, 2);
    EXPECT_EQ(d.txtValue->text(), QStringLiteral("99.1"));  // the value box follows

    // Ctrl+Tab belongs to the windows, not to the grid's cursor.
    pressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.GrdData->row(), 1);
    EXPECT_EQ(d.GrdData->col(), 2);

    // At the ends of the page they stay, as Enter does in the last row.
    d.GrdData->setCurrentCell(1, 1);
    pressKey(Qt::Key_Backtab);
    at(1, 1);
    d.GrdData->setCurrentCell(20, 4);
    pressKey(Qt::Key_Tab);
    at(20, 4);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(app->Data.DataAge[1], 3.5);
    EXPECT_EQ(app->Data.DataMeasure[1], 99.1);
}

// The paging buttons and Go to mark the current cell as the keys do: the grid marks its
// selection only while it has the focus, which a clicked button had kept.
TEST_F(DataWindow, PagingButtonsAndGoToMarkTheCurrentCell)
{
    frmData& d = load(45);
    const struct {
        const char* road;
        QPushButton* frmData::*button;
        std::int32_t record;  // the record current after the click
    } cases[] = {
        {"PgDn", &frmData::cmdPgDn, 21},
        {"PgUp", &frmData::cmdPgUp, 1},
        {"End", &frmData::cmdEnd, 45},
        {"Home", &frmData::cmdHome, 1},
        {"Go to", &frmData::cmdGo, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        if (c.button == &frmData::cmdGo)
            modals.script([](QDialog& dialog) {
                auto& go = dynamic_cast<frmGo&>(dialog);
                QTest::keyClicks(go.txtGo, QStringLiteral("30"));
                go.cmdOK->click();
            });
        QTest::mouseClick(d.*c.button, Qt::LeftButton);
        QApplication::processEvents();
        const int row = c.record - (page() - 1) * 20;
        EXPECT_EQ(d.GrdData->row(), row);
        EXPECT_EQ(d.GrdData->col(), 1);
        EXPECT_EQ(d.GrdData->selStartRow(), row);
        EXPECT_EQ(d.GrdData->selStartCol(), 1);
        EXPECT_EQ(QApplication::focusWidget(), d.GrdData->table());
        EXPECT_TRUE(d.GrdData->highlight());
        EXPECT_EQ(d.txtValue->text(), QString::number(c.record));
    }
}

// Keys as the window system hands them over: queued for the window that has the
// keyboard, each delivered to the widget that has the focus when its turn comes.
void queueKeys(QWidget& window, const QString& keys)
{
    QWindow* const handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    for (const QChar c : keys) {
        const Qt::Key key = c == u'\r' ? Qt::Key_Return : QTest::asciiToKey(c.toLatin1());
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(handle, new QKeyEvent(type, key, Qt::NoModifier, QString(c)));
    }
}

// A burst of keys over a cell, all waiting before the first opens the editor (a quick
// typist, a busy machine, a barcode scanner), stores exactly what was typed, in order.
TEST_F(DataWindow, KeysTypedFasterThanTheEditorOpensAreStoredInOrder)
{
    const struct {
        const char* typed;  // with "." for the decimal separator
        double value;
    } cases[] = {{"123", 123.0}, {"4.56", 4.56}, {"-0.5E-3", -0.0005}};
    for (const char* locale : {"C", "de_DE"}) {
        const ScopedDefaultLocale user{QString::fromLatin1(locale)};
        const QChar point = QLocale().decimalPoint().front();
        frmData& d = load(3);
        for (const auto& c : cases) {
            const QString typed = QString::fromLatin1(c.typed).replace(u'.', point);
            SCOPED_TRACE(std::string(locale) + " " + typed.toStdString());
            d.GrdData->setCurrentCell(2, 2);
            d.GrdData->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), d.GrdData->table());
            queueKeys(*main, typed + u'\r');
            QApplication::processEvents();
            EXPECT_EQ(app->Data.DataMeasure[2], c.value);
            EXPECT_EQ(d.GrdData->row(), 3);  // Enter moved on
        }
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

// The value box shows every digit of the value, with the locale's own decimal
// separator (the text Copy writes); a digit changed there and Enter store exactly what
// the box shows, not the grid's rounding of it.
TEST_F(DataWindow, TheValueBoxShowsAndStoresEveryDigit)
{
    const struct {
        const char* locale;
        QString shown, stored;
    } cases[] = {
        {"C", QStringLiteral("72.63536"), QStringLiteral("72.635")},
        {"de_DE", QStringLiteral("72,63536"), QStringLiteral("72,635")},
        {"ar_EG", QStringLiteral("72\u066b63536"), QStringLiteral("72\u066b635")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedDefaultLocale user{QString::fromLatin1(c.locale)};
        frmData& d = load(3);
        app->Data.DataMeasure[2] = 72.63536;
        d.FillDataPage();
        QTableWidget* const table = d.GrdData->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 1)).center());
        EXPECT_EQ(cell(2, 2), c.stored);  // the grid rounds
        EXPECT_EQ(d.txtValue->text(), c.shown);
        QTest::mouseClick(d.txtValue, Qt::LeftButton);
        QTest::keyClick(d.txtValue, Qt::Key_End);
        QTest::keyClick(d.txtValue, Qt::Key_Backspace);
        QTest::keyClicks(d.txtValue, QStringLiteral("7"));
        QTest::keyClick(d.txtValue, Qt::Key_Return);
        EXPECT_EQ(app->Data.DataMeasure[2], 72.63537);
        EXPECT_EQ(d.GrdData->row(), 3);
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

// After a value committed from the value box, its refit warning answered, the desktop
// gives the frame its activation back only some time later: a key with Alt or Ctrl in
// that time reaches the grid with its letter, as no shortcut took it. Alt+F opens the
// File menu and types nothing (it once began an edit of the next record's age, which
// the next Return stored as missing); Alt with a key of no menu types nothing either.
TEST_F(DataWindow, AltAndCtrlKeysGoToTheMenusNeverIntoACell)
{
    frmData& d = load(3);
    app->Fit.FitDone = 1;  // the commit warns of the refit
    QTableWidget* const table = d.GrdData->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
    QTest::mouseClick(d.txtValue, Qt::LeftButton);
    d.txtValue->selectAll();
    QTest::keyClicks(d.txtValue, QStringLiteral("1.5"));
    // The box is answered, and the window system has not yet activated the frame again.
    messages.whileShown = [] { QApplication::setActiveWindow(nullptr); };
    QTest::keyClick(d.txtValue, Qt::Key_Return);
    messages.whileShown = nullptr;
    ASSERT_EQ(messages.texts(), std::vector<QString>{RefitWarning});
    ASSERT_EQ(app->Data.DataAge[1], 1.5);
    ASSERT_EQ(d.GrdData->row(), 2);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    // The keys go to the widget the frame keeps the focus in, as the window system's do.
    QWidget* const focus = main->focusWidget();
    ASSERT_EQ(focus, table);
    QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(main->mnuFile->isVisible());
    EXPECT_FALSE(d.Text1->isVisible());
    EXPECT_NE(app->Data.DataState, 2);
    main->mnuFile->hide();
    QApplication::setActiveWindow(main.get());
    table->setFocus();

    // Keys of no menu, on the grid and in the value box, type nothing; Return then moves on.
    QTest::keyClick(table, Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(table, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(d.Text1->isVisible());
    QTest::keyClick(table, Qt::Key_Return);
    QTest::mouseClick(d.txtValue, Qt::LeftButton);
    QTest::keyClick(d.txtValue, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(d.txtValue->text(), QStringLiteral("3"));
    QTest::keyClick(d.txtValue, Qt::Key_Return);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(app->Data.DataAge[i], i == 1 ? 1.5 : double(i)) << i;
        EXPECT_EQ(app->Data.DataMeasure[i], 100.0 + i) << i;
    }
    EXPECT_EQ(app->Data.DataRowCount, 3);
    EXPECT_EQ(messages.texts(), std::vector<QString>{RefitWarning});
}

// Escape throws the typed text away, in the editor over the cell and in the value box:
// the cell and the box show the stored value, nothing is stored, no refit warning, the
// save mark and the Graph items are as before; the next key begins a new value (Escape
// once left "7" in the editor, and "4.56" typed later stored 74.56).
TEST_F(DataWindow, EscapeThrowsTheTypedValueAway)
{
    const struct {
        const char* road;
        bool valueBox;
    } cases[] = {{"over the cell", false}, {"in the value box", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        frmData& d = load(3);
        app->Fit.FitDone = 1;
        app->Data.DataSaved = 1;
        app->Win.WinGraphItem[KindZScores] = true;
        const std::int16_t stateBefore = app->Data.DataState;
        QTableWidget* const table = d.GrdData->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
        QWidget* box = d.txtValue;
        if (c.valueBox) {
            QTest::mouseClick(d.txtValue, Qt::LeftButton);
            d.txtValue->selectAll();
        } else {
            QTest::keyClick(table, Qt::Key_9);
            QApplication::processEvents();
            ASSERT_TRUE(d.Text1->isVisible());
            box = d.Text1;
        }
        QTest::keyClicks(box, c.valueBox ? QStringLiteral("99") : QStringLiteral("9"));
        ASSERT_EQ(d.txtValue->text(), QStringLiteral("99"));
        ASSERT_EQ(app->Data.DataState, 2);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(d.Text1->isVisible());
        EXPECT_EQ(cell(2, 1), QStringLiteral("2.00"));
        EXPECT_EQ(d.txtValue->text(), QStringLiteral("2"));
        EXPECT_EQ(QApplication::focusWidget(), table);
        EXPECT_EQ(app->Data.DataState, stateBefore);
        EXPECT_EQ(app->Data.DataSaved, 1);
        EXPECT_TRUE(app->Win.WinGraphItem[KindZScores]);
        // Another cell clicked: nothing was pending to store.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(2, 1)).center());
        EXPECT_EQ(app->Data.DataAge[2], 2.0);
        EXPECT_TRUE(messages.texts().empty());

        // "7", Escape, then "4.56" and Return over the same cell: 4.56.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
        QTest::keyClick(table, Qt::Key_7);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        for (const QChar key : QStringLiteral("4.56")) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(app->Data.DataAge[2], 4.56);
        EXPECT_EQ(messages.texts(), std::vector<QString>{RefitWarning});
        messages.clear();
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

// Ctrl+Z undoes and Ctrl+Shift+Z redoes typing in the value box and in the cell editor,
// keys sent as X sends them (Ctrl+Z with U+001A as its text). In the value box every
// keystroke was copied into the hidden editor, whose change handler wrote it back into
// the box and so cleared the box's undo history: Ctrl+Z undid nothing.
TEST_F(DataWindow, UndoAndRedoInTheValueBoxAndTheCellEditor)
{
    const auto ctrlZ = [](QWidget* box, bool redo) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Z, QString(QChar(0x1a)),
                            redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        QApplication::processEvents();
    };
    for (const bool valueBox : {true, false}) {
        SCOPED_TRACE(valueBox ? "value box" : "cell editor");
        frmData& d = load(8);
        QTableWidget* const table = d.GrdData->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(4, 1)).center());
        QWidget* box = d.txtValue;
        if (valueBox) {
            QTest::mouseClick(d.txtValue, Qt::LeftButton);
            QTest::keyClick(d.txtValue, Qt::Key_End);
            QTest::keyClicks(d.txtValue, QStringLiteral(".5"));
            ASSERT_EQ(d.txtValue->text(), QStringLiteral("105.5"));
        } else {
            QTest::keyClick(table, Qt::Key_9);
            QApplication::processEvents();
            ASSERT_TRUE(d.Text1->isVisible());
            box = d.Text1;
            QTest::keyClicks(box, QStringLiteral("7"));
            ASSERT_EQ(d.txtValue->text(), QStringLiteral("97"));
        }
        ctrlZ(box, false);
        const QString undone = valueBox ? QStringLiteral("105") : QString();
        EXPECT_EQ(static_cast<QLineEdit*>(box)->text(), undone);
        EXPECT_EQ(d.txtValue->text(), undone);
        if (valueBox) {
            EXPECT_EQ(cell(5, 2), undone);
        }
        ctrlZ(box, true);
        const QString redone = valueBox ? QStringLiteral("105.5") : QStringLiteral("97");
        EXPECT_EQ(static_cast<QLineEdit*>(box)->text(), redone);
        EXPECT_EQ(d.txtValue->text(), redone);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(app->Data.DataMeasure[5], valueBox ? 105.5 : 97.0);
        EXPECT_EQ(app->Data.DataAge[5], 5.0);
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

// A block of lines pasted into the value box or the cell editor gives the box the
// block's first line; Ctrl+Z takes the paste back. The box once held the whole block
// with its line ends, and the refusal of it quoted every line.
TEST_F(DataWindow, APastedBlockGivesTheBoxItsFirstLine)
{
    for (const bool valueBox : {true, false}) {
        SCOPED_TRACE(valueBox ? "value box" : "cell editor");
        frmData& d = load(8);
        QTableWidget* const table = d.GrdData->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(2, 1)).center());
        QWidget* box = d.txtValue;
        if (valueBox) {
            QTest::mouseClick(d.txtValue, Qt::LeftButton);
            d.txtValue->selectAll();
        } else {
            QTest::keyClick(table, Qt::Key_1);
            QApplication::processEvents();
            box = d.Text1;
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("72.5\r\n80\t1\r\n81\t1\r\n"));
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        const QString pasted = valueBox ? QStringLiteral("72.5") : QStringLiteral("172.5");
        EXPECT_EQ(static_cast<QLineEdit*>(box)->text(), pasted);
        EXPECT_EQ(d.txtValue->text(), pasted);
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Z, QString(QChar(0x1a)), Qt::ControlModifier);
        EXPECT_FALSE(static_cast<QLineEdit*>(box)->text().contains(QStringLiteral("72.5")));
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Z, QString(QChar(0x1a)), Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(app->Data.DataMeasure[3], valueBox ? 72.5 : 172.5);
        EXPECT_EQ(app->Data.DataRowCount, 8);
        EXPECT_TRUE(messages.texts().empty());
        // A block that comes by another road than the key is refused whole.
        static_cast<QLineEdit*>(box)->setFocus();
        static_cast<QLineEdit*>(box)->insert(QStringLiteral("1\r\n2"));
        EXPECT_FALSE(static_cast<QLineEdit*>(box)->text().contains(u'\n'));
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

// Every message that quotes a user's text (a value typed or pasted, a file's path, a
// folder) stays within the screen, its buttons on it, for a text of 1 MB in one line or
// in many lines: the quote is cut to its start with "…". A box 10,278 pixels tall once
// quoted a 728-record block pasted into the value box.
TEST_F(DataWindow, MessagesQuotingAUsersTextStayWithinTheScreen)
{
    constexpr qsizetype Megabyte = 1 << 20;
    const QString oneLine = QStringLiteral("1234567.89 ").repeated(Megabyte / 11);
    QString lines;
    while (lines.size() < Megabyte)
        lines += QStringLiteral("10 50 1\r\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::vector<std::pair<const char*, std::function<QString(const QString&)>>> messagesOf = {
        {"typed number refused", [](const QString& t) { return TypedNumberRefused(t); }},
        {"not a regular file", [](const QString& t) { return NotRegularFileMessage(t); }},
        {"chain of links", [](const QString& t) { return LinkChainMessage(t); }},
        {"file does not exist", [](const QString& t) { return UnreachableFileMessage(QStringLiteral("/") + t).value_or(QString()); }},
        {"name not in the system's encoding", [](const QString& t) { return UnopenableNameMessage(t); }},
        {"fit files not written", [](const QString& t) { return FitFilesRefused(FitStatusDiverged, QStringLiteral("/") + t).value_or(QString()); }},
    };
    for (const auto& [name, message] : messagesOf)
        for (const QString* text : {&oneLine, static_cast<const QString*>(&lines)}) {
            SCOPED_TRACE(testing::Message() << name << (text == &lines ? ", many lines" : ", one line"));
            const QString shown = message(*text);
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown.contains(QChar(0x2026)));
            EXPECT_TRUE(shown.contains(text->left(7)));
            QMessageBox box(QMessageBox::Warning, ProgramTitle, shown, QMessageBox::Ok | QMessageBox::Cancel);
            box.show();
            QApplication::processEvents();
            EXPECT_LE(box.frameGeometry().height(), screen.height());
            EXPECT_LE(box.frameGeometry().width(), screen.width());
        }
    // And through the window: a megabyte typed into the value box, then Enter.
    frmData& d = load(3);
    QTest::mouseClick(d.txtValue, Qt::LeftButton);
    d.txtValue->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("x") + oneLine);
    QTest::keyClick(d.txtValue, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(d.txtValue, Qt::Key_Return);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_LE(messages.texts()[0].size(), TypedNumberRefused(QString()).size() + MostQuotedChars + 1);
}

// Ctrl+W closes the data window after asking about records not saved; a value still
// being typed is not stored meanwhile (the question takes the focus from its box):
// Cancel leaves it pending in the box, and OK closes without it. It was stored before
// the question came.
TEST_F(DataWindow, CloseWithAValueBeingTypedStoresNothingBeforeTheAnswer)
{
    for (const Answer answer : {Answer::Cancel, Answer::Ok}) {
        SCOPED_TRACE(answer == Answer::Ok ? "OK" : "Cancel");
        frmData& d = load(8);
        app->Data.DataSaved = 1;
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        main->mdiArea->setActiveSubWindow(main->child(CodeDataWindow));
        QTableWidget* const table = d.GrdData->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 1)).center());
        QTest::mouseClick(d.txtValue, Qt::LeftButton);
        d.txtValue->selectAll();
        QTest::keyClicks(d.txtValue, QStringLiteral("55"));
        // As a question box does: the focus leaves the box while it is shown.
        messages.whileShown = [&d] { d.cmdClose->setFocus(); };
        messages.script({answer});
        QTest::sendKeyEvent(QTest::Click, d.txtValue, Qt::Key_W, QString(QChar(0x17)), Qt::ControlModifier);
        messages.whileShown = nullptr;
        EXPECT_EQ(messages.texts(), std::vector<QString>{OverwriteQuestion});
        EXPECT_EQ(app->Data.DataMeasure[2], 102.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (answer == Answer::Cancel) {
            ASSERT_NE(data(), nullptr);
            EXPECT_EQ(app->Data.DataState, 2);
            EXPECT_EQ(d.txtValue->text(), QStringLiteral("55"));
            d.txtValue->setFocus();
            QTest::keyClick(d.txtValue, Qt::Key_Return);
            EXPECT_EQ(app->Data.DataMeasure[2], 55.0);
        } else {
            EXPECT_EQ(data(), nullptr);
            EXPECT_EQ(app->Win.WinDataOpen, 0);
        }
        messages.clear();
        app->Data.DataSaved = 1;  // the next data set opens without the overwrite question
        main.reset();
    }
}

TEST_F(DataWindow, APointHitSelectsTheWholeRecord)
{
    frmData& d = load(50);
    d.ShowPointDataRow(45);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(d.GrdData->row(), 5);
    EXPECT_EQ(d.GrdData->selEndCol(), 4);
    EXPECT_EQ(app->Data.DataSelRow, 5);
    EXPECT_EQ(app->Data.DataSelCol, 1);
}

}  // namespace
