// The main window: start-up with and without settings files, the menu tree, Exit and
// the close box, Help and About, and the window layouts.

#include "desktop_fixture.h"

#include "platform/twips.h"
#include "windows/frmAbout.h"
#include "windows/frmModel.h"
#include "windows/frmOption.h"
#include "windows/frmstarty.h"

#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTextBrowser>

#include <algorithm>

#include <unistd.h>

namespace {

using Answer = Messages::Answer;

// A layout's rectangle as a window takes it: at its place, never smaller than the
// window's controls need (the data window's five columns are wider than some layouts).
QRect placed(const QRectF& twips, const QWidget& window)
{
    // expandedTo compares width and height separately, so a rectangle that is too narrow but high
    // enough grows in width alone, and its top left corner stays where the layout put it.
    const QRect pixels = platform::twipsToPixels(twips);
    return {pixels.topLeft(), pixels.size().expandedTo(window.minimumSizeHint())};
}

// Adds nothing to the fixture and gives these tests a suite name of their own. The state they use,
// such as app, main, messages, fileDialogs, modals and ended, is inherited from DesktopFixture.
class MainWindow : public DesktopFixture {};

// Nothing is written to the folder before start(), so each value checked here is a built-in
// default.
TEST_F(MainWindow, StartsWithoutSettingsFilesOnTheDefaults)
{
    frmMain& m = start();
    EXPECT_TRUE(m.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(m.AppTitle, QStringLiteral("LMStavoli version 2.54"));
    EXPECT_EQ(m.windowTitle(), QStringLiteral("LMStavoli"));
    EXPECT_EQ(app->Set.SetRecentCount, 0);
    // Entry 0 is not a file: the names begin at entry 1, and entry 0 is shown when there are names
    // to list, as the next test checks.
    EXPECT_FALSE(m.mnuFileArray[0]->isVisible());
    for (int i = 1; i <= MaxRecentFiles; ++i)
        EXPECT_FALSE(m.mnuFileArray[i]->isVisible());
    // Mode 0 is the stacked layout. Customised gives 2 when saved places are in use and 1 when the
    // built-in ones are.
    EXPECT_EQ(app->Win.WinLayoutMode, 0);
    // The saved layout's defaults: data window, model dialog, Q tests, L, M, S, centiles.
    EXPECT_EQ(app->Win.WinUseShown, (std::array<std::int16_t, WinCount>{1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(app->Win.WinWidth[SlotMonitor], 7500.0f);
    EXPECT_TRUE(m.mdiArea->subWindowList().isEmpty());
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(MainWindow, StartsWithTheRecentFilesOfItsFolder)
{
    // Twelve names with an empty line after the third. The list must skip the empty line, so that
    // item 4 reads set4 and not a blank, and must stop at nine names, dropping set10 to set12.
    QByteArray list;
    for (int i = 1; i <= 12; ++i)
        list += "/data/set" + QByteArray::number(i) + ".txt\r\n" + (i == 3 ? "\r\n" : "");
    write(QStringLiteral("filelist"), list);
    frmMain& m = start();
    EXPECT_EQ(app->Set.SetRecentCount, 9);
    EXPECT_TRUE(m.mnuFileArray[0]->isVisible());
    for (int i = 1; i <= 9; ++i) {
        // Items 1 to 9 keep the order of the file, the first line at the top.
        EXPECT_TRUE(m.mnuFileArray[i]->isVisible());
        EXPECT_EQ(m.mnuFileArray[i]->text(), QStringLiteral("/data/set%1.txt").arg(i));
    }
}

TEST_F(MainWindow, SplashShowsTheMainWindowAndCloses)
{
    // The main window is made here without start(), because showing it is the splash's task and is
    // what this test checks.
    main = std::make_unique<frmMain>(*desktop);
    // The QPointer turns null if the splash deletes itself, so the check below can't touch a dead
    // object.
    QPointer<frmstarty> splash = new frmstarty(*main);
    splash->Form_Load(20);
    // No event loop runs in the test body, so a deletion asked for with deleteLater would stay
    // pending without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull() || !splash->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->AppTitle, QStringLiteral("LMStavoli version 2.54"));
}

TEST_F(MainWindow, MenuTreeHasItsCaptionsShortcutsAndStates)
{
    frmMain& m = start();
    QStringList titles;
    // The menu bar's actions come in display order, so this comparison fixes the order of the
    // menus as well as their captions.
    for (QAction* const action : m.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Model", "&Graph", "&Help", "&Window"}));

    // One row for each item with a fixed caption, as it stands just after the start with no data
    // open. An empty key sequence demands that the item has no shortcut.
    const struct {
        QAction* action;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
    } items[] = {
        {m.mnuFileItem[0], "&New", {}, true},
        {m.mnuFileItem[1], "&Open", {}, true},
        {m.mnuFileItem[2], "&Close", {}, false},
        {m.mnuFileItem[3], "&Save", {}, false},
        {m.mnuFileItem[4], "Save &As", {}, false},
        {m.mnuFileItem[5], "Expo&rt", {}, false},
        {m.mnuFileItem[6], "&Print Active Window", {}, true},
        {m.mnuExitItem[1], "E&xit", {}, true},
        {m.mnuEditItem[0], "C&ut", QKeySequence(QStringLiteral("Ctrl+X")), false},
        {m.mnuEditItem[1], "&Copy", QKeySequence(QStringLiteral("Ctrl+C")), false},
        {m.mnuEditItem[2], "&Paste", QKeySequence(QStringLiteral("Ctrl+V")), false},
        {m.mnuEditItem[3], "Clea&r", {}, false},
        {m.mnuEditItem[4], "Se&lect All", QKeySequence(QStringLiteral("Ctrl+A")), false},
        {m.mnuEditItem[5], "&Graph", {}, false},
        {m.mnuEditItem[7], "Prefere&nces", {}, true},
        {m.mnuEditPItem[0], "Cen&tiles", {}, true},
        {m.mnuEditPItem[1], "&Graph", {}, true},
        {m.mnuEditPItem[2], "Li&mits", {}, true},
        {m.mnuEditPItem[3], "&Link", {}, true},
        {m.mnuEditPItem[4], "&Weighting", {}, false},
        {m.mnuModel, "&Model", {}, false},
        {m.mnuGraphItem[0], "Data Plot", {}, false},
        {m.mnuGraphItem[2], "Detrended Q-Q Plot", {}, false},
        {m.mnuGraphItem[3], "Q Tests for Fit", {}, false},
        {m.mnuGraphItem[9], "M Curve Acceleration", {}, false},
        {m.HContents, "&Contents and Index", {}, true},
        {m.HAbout, "&About LMStavoli...", {}, true},
        {m.mnuWindowItem[0], "&Stacked", {}, true},
        {m.mnuWindowItem[1], "&Customised", {}, true},
        {m.mnuWindowItem[3], "&Customise", {}, true},
    };
    for (const auto& item : items) {
        // Names the row in a failure message, as the three checks below are the same for each
        // item.
        SCOPED_TRACE(item.caption);
        EXPECT_EQ(item.action->text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(item.action->shortcut(), item.shortcut);
        EXPECT_EQ(item.action->isEnabled(), item.enabled);
    }
    // A submenu is greyed through its menu action. Model needs no such step because it is a plain
    // action on the bar, and so it stands in the table above.
    EXPECT_FALSE(m.mnuGraph->menuAction()->isEnabled());
    // The separator before Exit must show even while the list of recent files is empty.
    for (QAction* const separator : {m.mnuExitItem[0], m.mnuEditItem[6], m.HLine, m.mnuWindowItem[2]})
        EXPECT_TRUE(separator->isSeparator() && separator->isVisible());
    // Order in the File menu: fixed items, recent files, separator, Exit.
    const auto fileActions = m.mnuFile->actions();
    // The seven fixed items, mnuFileItem[0] to [6], take the indexes 0 to 6, so the recent files
    // begin at 7.
    EXPECT_EQ(fileActions.indexOf(m.mnuFileArray[0]), 7);
    EXPECT_EQ(fileActions.indexOf(m.mnuExitItem[1]), fileActions.size() - 1);
}

TEST_F(MainWindow, DisabledEditItemsIgnoreTheirShortcuts)
{
    frmMain& m = start();
    int copies = 0;
    QObject::connect(m.mnuEditItem[1], &QAction::triggered, [&] { ++copies; });
    // Qt matches a window's shortcuts only while that window is active.
    QApplication::setActiveWindow(&m);
    QTest::keyClick(&m, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 0);
    // The same key with the item enabled must count. This shows that the zero above came from the
    // disabled item and not from a key press that went astray.
    m.mnuEditItem[1]->setEnabled(true);
    QTest::keyClick(&m, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
}

// A key that no shortcut took, as when the desktop has not yet given the frame its
// activation back, goes to the frame's menus, which act only with a shortcut that
// reaches the widget typed in. Every child window's Close carries Ctrl+W (as X sends it,
// U+0017): typed in the model dialog it closes the model dialog and no other window, not
// the data window, whose Close the frame holds first.
TEST_F(MainWindow, AChildWindowsShortcutActsFromThatWindowOnly)
{
    frmMain& m = start();
    openText(write(QStringLiteral("d.txt"), records(30).toUtf8()));
    ASSERT_NE(data(), nullptr);
    app->Data.DataSaved = 1;  // a data window that closes asks nothing
    m.mnuModel->trigger();
    ASSERT_NE(m.modelDialog(), nullptr);
    // Both windows may be destroyed by the key press, so they are held by pointers that turn null
    // with them.
    const QPointer<QMdiSubWindow> dataWindow = m.child(CodeDataWindow);
    const QPointer<QMdiSubWindow> modelWindow = m.child(CodeModelDialog);
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    // The test means something only if both windows offer Ctrl+W on their Close item; otherwise
    // the key could reach the right window for want of a rival.
    for (QMdiSubWindow* const window : {dataWindow.data(), modelWindow.data()}) {
        const QList<QAction*> items = window->systemMenu()->actions();
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const QAction* item) {
            return item->text() == QMdiSubWindow::tr("&Close") && item->shortcuts().contains(ctrlW);
        }));
    }
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    // The model dialog is made the active child and its edf box gets the focus before the frame
    // loses its activation to the other window.
    m.mdiArea->setActiveSubWindow(modelWindow);
    QLineEdit* const typedIn = m.modelDialog()->txtEdf[1];
    typedIn->setFocus();
    // A second top-level window takes the activation, which brings about the state in which no
    // shortcut of the frame takes the key.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));

    // The key goes straight to the box although its window is not active, with the control
    // character given as its text.
    QTest::sendKeyEvent(QTest::Click, typedIn, Qt::Key_W, QString(QChar(0x17)), Qt::ControlModifier);
    // First the pending deletions, then the other events, so that a closed dialog is really gone
    // before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(dataWindow && dataWindow->isVisible());
    EXPECT_EQ(app->Win.WinDataOpen, 1);
    // Hidden or deleted both count as closed here; the frame must have forgotten the dialog in
    // either case.
    EXPECT_TRUE(modelWindow == nullptr || !modelWindow->isVisible());
    EXPECT_EQ(m.modelDialog(), nullptr);
}

TEST_F(MainWindow, ExitAsksWhileRecordsAreShownAndWritesTheSettings)
{
    frmMain& m = start();
    openText(write(QStringLiteral("boys.txt"), records(3).toUtf8()));
    ASSERT_EQ(app->Data.DataRowCount, 3);

    // The answer has to be scripted before the trigger, since the question is asked while
    // trigger() is still running.
    messages.script({Answer::Cancel});
    m.mnuExitItem[1]->trigger();
    // ended counts the calls of the callback that Desktop gets for ending the program. After
    // Cancel there must be no such call, no settings file written, and the data window still open.
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("filelist"))));
    EXPECT_NE(data(), nullptr);

    messages.script({Answer::Ok});
    m.mnuExitItem[1]->trigger();
    EXPECT_EQ(ended, 1);
    // The opened file became the one recent file: its full path, closed with a carriage return and
    // a line feed.
    EXPECT_EQ(read(QStringLiteral("filelist")), QDir(folder).filePath(QStringLiteral("boys.txt")) + "\r\n");
    // One question for each attempt: the Cancel before did not count as an answer for the second
    // Exit.
    ASSERT_EQ(messages.entries().size(), 2u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("Exit without saving the data?"));
    EXPECT_EQ(messages.entries()[0].buttons, Messages::Buttons::OkCancel);
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
}

TEST_F(MainWindow, ExitWithAnEmptyDataWindowAsksNothing)
{
    frmMain& m = start();
    m.mnuFileItem[0]->trigger();  // New: an empty data window
    ASSERT_NE(data(), nullptr);
    // An open data window is not enough for the question; it depends on there being records, and
    // New gives none.
    m.mnuExitItem[1]->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages.entries().empty());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("filelist"))));
}

TEST_F(MainWindow, CloseBoxWithRecordsAsksTheExitQuestion)
{
    frmMain& m = start();
    openText(write(QStringLiteral("boys.txt"), records(2).toUtf8()));
    messages.script({Answer::Cancel});
    // close() returns false when the window refuses its close event, which is how Cancel keeps the
    // program running with both records in place.
    EXPECT_FALSE(m.close());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(app->Data.DataRowCount, 2);

    messages.script({Answer::Ok});
    EXPECT_TRUE(m.close());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("filelist"))));
}

TEST_F(MainWindow, FitsWriteInTheirOwnFolderAndTheFirstOpenDialogShowsTheProgramsFolder)
{
    // The fits' folder is current; the program's folder, where the example lies, is
    // where the first Open dialog opens, as it did while it was the current folder.
    frmMain& m = start();
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(fitFolder).canonicalPath());
    // An empty answer stands for a dialog left without a file, so nothing is opened and just the
    // request itself is examined.
    fileDialogs.script(std::nullopt);
    m.mnuFileItem[1]->trigger();
    ASSERT_EQ(fileDialogs.requests().size(), 1u);
    EXPECT_TRUE(fileDialogs.requests()[0].fileName.isEmpty());
    EXPECT_EQ(fileDialogs.requests()[0].folder, folder);
}

TEST_F(MainWindow, HelpShowsTheProgramsOwnHelp)
{
    // The title element and the body carry different words, so the checks can tell the window's
    // caption from the page's text.
    write(QStringLiteral("LMS.html"), "<html><head><title>LMStavoli Help</title></head><body>Fit</body></html>");
    frmMain& m = start();
    m.HContents->trigger();
    auto* const viewer = m.findChild<QTextBrowser*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->window()->isVisible());
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("Fit")));
    EXPECT_EQ(viewer->window()->windowTitle(), QStringLiteral("LMStavoli Help"));
}

TEST_F(MainWindow, MissingHelpIsReportedAndTheProgramGoesOn)
{
    frmMain& m = start();
    QString text;
    // The handler must close the box, because the trigger below does not return while a modal
    // dialog is open. The text is copied out, as the box may not outlive the handler.
    modals.script([&](QDialog& dialog) {
        text = static_cast<QMessageBox&>(dialog).text();
        dialog.accept();
    });
    m.HContents->trigger();
    EXPECT_TRUE(text.contains(QStringLiteral("LMS.html")));
    EXPECT_EQ(m.findChild<QTextBrowser*>(), nullptr);
}

TEST_F(MainWindow, AboutBoxShowsTheTitleAndCloses)
{
    frmMain& m = start();
    modals.script([](QDialog& dialog) {
        // The cast to a reference throws if some other dialog has opened, so a wrong window can't
        // pass for the About box.
        auto& about = dynamic_cast<frmAbout&>(dialog);
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About LMStavoli"));
        EXPECT_TRUE(about.lblAbout->text().startsWith(
            QStringLiteral("LMStavoli version 2.54, compiled on 21 July 2011.\nA program for calculating "
                           "age-related reference centiles using the LMS method.\n")));
        EXPECT_TRUE(about.lblAcknow->text().startsWith(QStringLiteral("Acknowledgements to:\n")));
        EXPECT_EQ(about.lblAbout->font().pointSize(), 12);
        EXPECT_EQ(about.lblAcknow->font().pointSize(), 10);
        about.Command1->click();
        EXPECT_FALSE(about.isVisible());
    });
    m.HAbout->trigger();
    // The checks above run inside the handler. Without this count the test would pass even if no
    // About box had opened.
    EXPECT_EQ(modals.shown(), 1);
}

TEST_F(MainWindow, SavedLayoutKeepsTheDataWindowsPlaceInTwips)
{
    frmMain& m = start();
    m.mnuFileItem[0]->trigger();
    QMdiSubWindow* const window = m.mdiArea->subWindowList().value(0);
    ASSERT_NE(window, nullptr);
    // Loaded in the stacked mode: at the top of the left column, 10 twips wider than
    // 4800 or than a whole page needs (or as wide as its controls need), as high as the
    // column leaves it.
    const QRectF column = m.windowPlaces().stacked(CodeDataWindow);
    EXPECT_EQ(column.topLeft(), QPointF(0, 0));
    // The 10 twips come on top of the larger of the two widths: a page needing 4000 twips gives
    // 4810, one needing 5000 gives 5010. The later returns to a built-in layout use 4800 without
    // the addition.
    const double width = std::max(4800.0, platform::pixelsToTwips(window->sizeHint()).width()) + 10;
    EXPECT_EQ(window->geometry(), placed(QRectF(0, 0, width, column.height()), *window));

    // At 96 dots per inch a pixel is 15 twips, so this is 100 pixels from the left, 40 from the
    // top and 360 wide. The tolerance of 15 below allows one such pixel for rounding.
    window->setGeometry(platform::twipsToPixels(QRectF(1500, 600, 5400, 6000)));
    window->showMaximized();  // a maximised window has no rectangle of its own to save
    modals.script([](QDialog& dialog) { dynamic_cast<frmOption&>(dialog).cmdOK->click(); });
    m.mnuWindowItem[3]->trigger();
    // OK takes over the windows' present places, puts them in use and switches to them at once,
    // hence mode 2 without a visit to Customised.
    EXPECT_EQ(app->Win.WinOptionChoice, 2);
    EXPECT_EQ(app->Win.WinUseSaved, 1);
    EXPECT_EQ(app->Win.WinLayoutMode, 2);
    EXPECT_NEAR(app->Win.WinLeft[SlotDataWindow], 1500, 15);
    EXPECT_NEAR(app->Win.WinTop[SlotDataWindow], 600, 15);
    EXPECT_NEAR(app->Win.WinWidth[SlotDataWindow], 5400, 15);
    EXPECT_EQ(app->Win.WinUseShown[CodeModelDialog], 0);  // not open

    m.mnuWindowItem[0]->trigger();  // Stacked
    // Stacked moves the windows but leaves the saved places alone, which the return to Customised
    // below depends on.
    EXPECT_EQ(app->Win.WinLayoutMode, 0);
    EXPECT_EQ(window->geometry(), placed(QRectF(0, 0, 4800, column.height()), *window));

    m.mnuWindowItem[1]->trigger();  // Customised: the saved places
    EXPECT_EQ(app->Win.WinLayoutMode, 2);
    EXPECT_NEAR(platform::pixelsToTwipsX(window->geometry().left()), 1500, 15);

    // Revert to Default: built-in places, the saved ones kept for later.
    modals.script([](QDialog& dialog) { dynamic_cast<frmOption&>(dialog).cmdDefault->click(); });
    m.mnuWindowItem[3]->trigger();
    // Revert clears the flag that puts the saved places in use, and with it Customised means mode
    // 1. WinLeft still holds the 1500 saved before.
    EXPECT_EQ(app->Win.WinUseSaved, 0);
    EXPECT_EQ(app->Win.WinLayoutMode, 1);
    EXPECT_EQ(window->geometry(), placed(QRectF(0, 0, 4800, column.height()), *window));
    EXPECT_NEAR(app->Win.WinLeft[SlotDataWindow], 1500, 15);

    // The dialog's close box is Cancel: an earlier Revert to Default is not repeated.
    m.mnuWindowItem[0]->trigger();  // Stacked
    modals.script([](QDialog& dialog) { dialog.reject(); });
    m.mnuWindowItem[3]->trigger();
    EXPECT_EQ(app->Win.WinOptionChoice, 1);
    // The mode is still the 0 of Stacked. Had the revert been carried out again, it would be 1.
    EXPECT_EQ(app->Win.WinLayoutMode, 0);
}

TEST_F(MainWindow, SavedLayoutOpensAFlaggedDataWindowAndTheMenuListsIt)
{
    frmMain& m = start();
    // Set directly, as if a settings file had been read, so no window has to be opened and saved
    // first.
    app->Win.WinUseSaved = 1;
    app->Win.WinLeft[SlotDataWindow] = 300;
    m.mnuWindowItem[1]->trigger();
    // No data window was open: Customised itself has to create the windows that the layout flags,
    // here without records.
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataRowCount, 0);
    EXPECT_EQ(m.mdiArea->subWindowList().value(0)->geometry().left(), platform::twipsToPixelsX(300));
    // The Window menu lists the open child windows below its own items; the saved
    // layout flags the model dialog too, which opens empty.
    emit m.mnuWindow->aboutToShow();
    // The list of windows is brought up to date when the menu is about to open. The signal is sent
    // by hand, so no popup has to be shown.
    const auto actions = m.mnuWindow->actions();
    // Guards the index size() - 2 below, which would be negative for a shorter menu.
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[actions.size() - 2]->text(), QStringLiteral("&1 Data"));
    EXPECT_EQ(actions.last()->text(), QStringLiteral("&2 Model"));
}

}  // namespace

namespace {

// The states of the Edit menu are worked out when it is about to open, so each test step sends
// that signal before it looks at them.
class EditMenu : public DesktopFixture {};

TEST_F(EditMenu, OpeningItFollowsTheActiveWindowAndTheClipboard)
{
    frmMain& m = start();
    emit m.mnuEdit->aboutToShow();
    // Items 0 to 5 depend on the active window. Item 6 is a separator, and item 7, Preferences, is
    // enabled even without data.
    for (int i = 0; i <= 5; ++i)
        EXPECT_FALSE(m.mnuEditItem[i]->isEnabled()) << i;
    EXPECT_FALSE(m.mnuEditPItem[4]->isEnabled());

    // Three columns, assigned below as age, measurement and weight. The third one is what enables
    // Weighting later on.
    fileDialogs.script(write(QStringLiteral("w.txt"), "1 10 2\r\n2 20 3\r\n"));
    modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")));
    m.mnuFileItem[1]->trigger();
    ASSERT_NE(data(), nullptr);
    // The menu follows the active child window, so the data window is made active explicitly.
    m.mdiArea->setActiveSubWindow(m.child(CodeDataWindow));
    QApplication::clipboard()->setText(QStringLiteral("1\t2"));
    emit m.mnuEdit->aboutToShow();
    for (int i = 0; i <= 4; ++i)
        EXPECT_TRUE(m.mnuEditItem[i]->isEnabled()) << i;
    EXPECT_FALSE(m.mnuEditItem[5]->isEnabled());  // Graph: no chart is active
    EXPECT_TRUE(m.mnuEditPItem[4]->isEnabled());  // the data carry weights

    // Paste needs something on the clipboard: with it emptied the item must go grey while the data
    // window is still active.
    QApplication::clipboard()->clear();
    emit m.mnuEdit->aboutToShow();
    EXPECT_FALSE(m.mnuEditItem[2]->isEnabled());

    messages.script({Answer::Ok});  // the records were not saved
    m.mnuFileItem[2]->trigger();    // Close
    emit m.mnuEdit->aboutToShow();
    EXPECT_FALSE(m.mnuEditItem[1]->isEnabled());
}

TEST_F(EditMenu, APointHitLoadsTheDataWindowAtItsRecord)
{
    frmMain& m = start();
    // No records are loaded; the count alone makes record 45 an existing one for showDataRow().
    app->Data.DataRowCount = 50;
    m.showDataRow(45);
    ASSERT_NE(data(), nullptr);
    // A page holds 20 records: 45 lies behind two full pages, 45 - 2 * 20 = 5, so it is row 5 of
    // page 3.
    EXPECT_EQ(app->Data.DataPage, 3);
    EXPECT_EQ(app->Data.DataSelRow, 5);
    EXPECT_EQ(data()->GrdData->selEndCol(), 4);
}

}  // namespace

namespace {

class ModelMenu : public DesktopFixture {};

TEST_F(ModelMenu, OpensTheModelDialogOnlyForDataThatCanGiveAModel)
{
    const QString sameAge = QStringLiteral("Cannot fit the model - all ages or all measurements the same.");
    const QString tooFew = QStringLiteral("Not enough data - fewer than 20 points.");
    // The cases lie on both sides of the limit of 20 usable records: 19 are refused and 20 open
    // the dialog. They run in order in one program, each replacing the data of the case before.
    const struct {
        const char* name;
        QString text;
        QString message;  // empty: the dialog opens
    } cases[] = {
        // Both rules fail: the spread is checked first.
        {"same-age.txt", QStringLiteral("3 10\r\n3 11\r\n3 12\r\n3 13\r\n3 14\r\n"), sameAge},
        {"nineteen.txt", records(19), tooFew},
        // 25 records, of which 6 without a measurement: 19 enter the working set. (The
        // separator is found on the last line, which therefore holds two fields.)
        {"gaps.txt", QStringLiteral("20\r\n21\r\n22\r\n23\r\n24\r\n25\r\n") + records(19), tooFew},
        {"twenty.txt", records(20), QString()},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second case on, opening a file replaces unsaved records, and the question about
        // them needs an answer.
        if (data() != nullptr)
            messages.script({Answer::Ok});  // the records before are not saved
        openText(write(QString::fromLatin1(c.name), c.text.toUtf8()));
        ASSERT_NE(data(), nullptr);
        // Counted after the file is open, so the question about the old records is not mistaken
        // for a message of the Model menu.
        const std::size_t before = messages.entries().size();
        main->mnuModel->trigger();
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages.entries().size(), before);
            EXPECT_NE(main->modelDialog(), nullptr);
        } else {
            ASSERT_EQ(messages.entries().size(), before + 1);
            EXPECT_EQ(messages.entries().back().text, c.message);
            EXPECT_EQ(messages.entries().back().title, QStringLiteral("LMStavoli"));
            EXPECT_EQ(main->modelDialog(), nullptr);
            // A refusal must also leave the open flag at 0, or the rest of the program would take
            // the dialog for open.
            EXPECT_EQ(app->Win.WinModelOpen, 0);
        }
    }
}

TEST_F(ModelMenu, AValueStillBeingTypedCountsBeforeTheChecks)
{
    // Twenty records, the first without a measurement: 19 in the working set.
    start();
    openText(write(QStringLiteral("d.txt"), (QStringLiteral("0.5\r\n") + records(19)).toUtf8()));
    ASSERT_NE(data(), nullptr);
    // With 19 records the Model menu would refuse. The typed value has to be taken over first for
    // the dialog to open.
    ASSERT_EQ(app->Work.WorkCount, 19);
    QApplication::setActiveWindow(main.get());
    frmData& d = *data();
    QTableWidget* const table = d.GrdData->table();
    // The click goes to the table's viewport, where visualRect() measures. Row 0 and column 1 of
    // the table's model are row 1 and column 2 for the form, which counts from 1.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 1)).center());
    ASSERT_EQ(d.LastRow, 1);
    ASSERT_EQ(d.LastCol, 2);
    d.txtValue->setFocus();
    QTest::keyClicks(d.txtValue, QStringLiteral("120"));
    // The digits are in the edit box but not yet in the record; state 2 marks this pending entry.
    ASSERT_EQ(app->Data.DataState, 2);
    main->mnuModel->trigger();
    // Triggering Model stores the pending 120 in record 1 and rebuilds the working set, 19 + 1 =
    // 20, before the checks run. No message may appear.
    EXPECT_EQ(app->Data.DataMeasure[1], 120.0);
    EXPECT_EQ(app->Work.WorkCount, 20);
    EXPECT_TRUE(messages.entries().empty());
    EXPECT_NE(main->modelDialog(), nullptr);
}

}  // namespace

namespace {

class SettingsFiles : public DesktopFixture {};

TEST_F(SettingsFiles, StartReadsThemAndKeepsTheStackedMode)
{
    // The first line becomes WinUseSaved. The last four fields of the second are left, top, width
    // and height in twips, separated by tabs.
    write(QStringLiteral("winuse"), "1\r\n1\t300\t600\t5000\t7000\r\n");
    // One value to a line: 15 and 30 go to FitLimits[1] and [2], and the fifth line, 0.06, to
    // FitTolerances[4].
    write(QStringLiteral("limits"), "15\r\n30\r\n0.002\r\n0.02\r\n0.06\r\n0\r\n1\r\n0\r\n");
    frmMain& m = start();
    EXPECT_EQ(app->Win.WinUseSaved, 1);
    EXPECT_EQ(app->Win.WinLayoutMode, 0);  // the saved places wait for Customised
    EXPECT_EQ(app->Win.WinLeft[SlotDataWindow], 300.0f);
    EXPECT_EQ(app->Fit.FitLimits[1], 15);
    EXPECT_EQ(app->Fit.FitLimits[2], 30);
    EXPECT_EQ(app->Fit.FitTolerances[4], 0.06);

    m.mnuWindowItem[1]->trigger();
    EXPECT_EQ(app->Win.WinLayoutMode, 2);
    ASSERT_NE(data(), nullptr);
    // Customised opens the data window, which was not open before, at the place read from the
    // file, enlarged where its controls need more room.
    EXPECT_EQ(m.child(CodeDataWindow)->geometry(), placed(QRectF(300, 600, 5000, 7000), *m.child(CodeDataWindow)));
}

TEST_F(SettingsFiles, ExitWritesThemAndTheNextStartHasTheSavedPlaces)
{
    frmMain& m = start();
    m.mnuFileItem[0]->trigger();
    // Moved away from its stacked place, so that a restored position can't be confused with a
    // default one.
    m.child(CodeDataWindow)->setGeometry(platform::twipsToPixels(QRectF(1500, 900, 5400, 6000)));
    modals.script([](QDialog& dialog) { dynamic_cast<frmOption&>(dialog).cmdOK->click(); });
    m.mnuWindowItem[3]->trigger();
    m.mnuExitItem[1]->trigger();
    EXPECT_EQ(ended, 1);
    for (const char* name : {"limits", "winuse", "prefsds", "filelist"})
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(name)))) << name;

    // A new run in the same folder.
    main.reset();
    // The old window is gone before the state it was built on is replaced, and the new Desktop is
    // made from the new AppState. Nothing is left of the old state, so the places found below must
    // come from the files.
    app = std::make_unique<AppState>();
    desktop = std::make_unique<Desktop>(Desktop{*app, messages, fileDialogs, folder, fitFolder, [this] { ++ended; }});
    frmMain& again = start();
    // The saved places are known again, but the program still starts stacked; Customised brings
    // them back.
    EXPECT_EQ(app->Win.WinLayoutMode, 0);
    EXPECT_EQ(app->Win.WinUseSaved, 1);
    again.mnuWindowItem[1]->trigger();
    ASSERT_NE(data(), nullptr);
    EXPECT_NEAR(platform::pixelsToTwipsX(again.child(CodeDataWindow)->geometry().left()), 1500, 15);
    EXPECT_NEAR(platform::pixelsToTwipsY(again.child(CodeDataWindow)->geometry().top()), 900, 15);
}

TEST_F(SettingsFiles, SettingsBehindALoopOrTooManyLinksAreToldOnceAtTheEnd)
{
    // "prefsds" behind a loop and "filelist" behind 41 links were rightly not written,
    // but nothing said so: the user's settings were lost at every Exit without a word.
    // 40 links ("limits") are followed and written through.
    const QDir dir(folder);
    // Makes a link called name in the folder. The target is relative and so is looked up in that
    // same folder, and it need not exist yet.
    const auto link = [&](const QString& target, const QString& name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath(name)).constData()), 0);
    };
    // Two links that point at each other: following them reaches no file.
    link(QStringLiteral("prefsds.b"), QStringLiteral("prefsds"));
    link(QStringLiteral("prefsds"), QStringLiteral("prefsds.b"));
    // Links name to name.1, that to name.2 and so on, the last to name.end. For 3 links: limits,
    // limits.1, limits.2, then limits.end. The end file is not created here, so it can exist later
    // only by being written through the chain.
    const auto chain = [&](const QString& name, int links) {
        for (int i = 0; i < links; ++i)
            link(i + 1 < links ? QStringLiteral("%1.%2").arg(name).arg(i + 1) : name + QStringLiteral(".end"),
                 i == 0 ? name : QStringLiteral("%1.%2").arg(name).arg(i));
    };
    chain(QStringLiteral("filelist"), 41);
    chain(QStringLiteral("limits"), 40);
    // Both files share one message: a line for each in the order prefsds, filelist, then the
    // closing sentence once.
    const QString told = QStringLiteral("File ") + dir.filePath(QStringLiteral("prefsds"))
                         + QStringLiteral(" lies behind a chain of links that is too long or loops.\nFile ")
                         + dir.filePath(QStringLiteral("filelist"))
                         + QStringLiteral(" lies behind a chain of links that is too long or loops.\n\nThe settings "
                                          "kept in such a file were not saved.");

    frmMain& m = start();
    m.mnuExitItem[1]->trigger();
    EXPECT_EQ(ended, 1);
    // One message in the whole run: reading the settings at the start said nothing about these
    // links.
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, told);
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
    EXPECT_EQ(messages.entries()[0].icon, Messages::Icon::Exclamation);
    // The chain of 40 was written through to its end, and the two failures did not keep the other
    // settings from being saved.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("limits.end"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("winuse"))));

    // The close box writes "filelist" only, and tells of it alone.
    messages.clear();
    // The window is made anew on the same application state and folder, so the links are still in
    // place.
    main.reset();
    frmMain& again = start();
    EXPECT_TRUE(again.close());
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text,
              QStringLiteral("File ") + dir.filePath(QStringLiteral("filelist"))
                  + QStringLiteral(" lies behind a chain of links that is too long or loops.\n\nThe settings kept "
                                   "in such a file were not saved."));
}

TEST_F(SettingsFiles, TheCloseBoxWritesOnlyTheRecentFiles)
{
    frmMain& m = start();
    // Without records the close box asks nothing, so close() succeeds at once.
    EXPECT_TRUE(m.close());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("filelist"))));
    // Exit writes these three as well. The files must be absent here, which the empty folder at
    // the start makes a valid check.
    for (const char* name : {"limits", "winuse", "prefsds"})
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(name)))) << name;
}

}  // namespace
