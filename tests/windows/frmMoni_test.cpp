// The monitor window over several fits: sorted by the criterion, copied, cleared,
// printed and a listed model refitted; and the File roads that need the model dialog:
// Save and Save As after a fit, and a System File opened with its stored model refitted.

#include "model_fixture.h"

#include "model/model_history.h"
#include "platform/grid.h"
#include "support/scoped_locale.h"
#include "support/screens_folder.h"

#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QMenu>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTableWidget>

namespace {

using Answer = Messages::Answer;

class Monitor : public ModelFixture {
protected:
    // Fits with these M edfs, one after the other, with the monitor open.
    frmMoni& fitModels(frmModel& f, std::initializer_list<const char*> edfsM)
    {
        press(f.cmdMoni);
        frmMoni* const monitor = main->monitorWindow();
        EXPECT_NE(monitor, nullptr);
        for (const char* m : edfsM) {
            type(f.txtEdf[M], QString::fromLatin1(m));
            press(f.cmdFit);
        }
        return *monitor;
    }

    QString row(frmMoni& monitor, int r) const { return monitor.GrdMoni->text(r, 0); }
};

TEST_F(Monitor, ListsSortsAndRefitsTheModels)
{
    frmModel& f = openModel();
    frmMoni& monitor = fitModels(f, {"5", "2", "8", "4"});
    ASSERT_EQ(app->Mon.MonCount, 4);
    EXPECT_EQ(row(monitor, 0), QString(23, u' ') + QStringLiteral("edf") + QString(19, u' ') + QStringLiteral("Age"));
    EXPECT_EQ(row(monitor, 1), SetMonitorHeader(0));
    // In fit order: each row is the criterion, the edfs, and cycles to offset.
    for (int i = 1; i <= 4; ++i) {
        const QString& line = app->Mon.MonLines[i].text;
        EXPECT_EQ(row(monitor, i + 1), line.mid(21, 12) + u' ' + line.left(21) + u' ' + line.mid(33, 29));
    }
    // Sorted: ascending penalised deviance, read back from the rows themselves.
    monitor.optYes->click();
    EXPECT_EQ(app->Mon.MonSorted, 1);
    double previous = -1e300;
    for (int r = 2; r <= 5; ++r) {
        const double value = row(monitor, r).left(12).trimmed().toDouble();
        EXPECT_LE(previous, value);
        previous = value;
    }
    // The refit of a sorted row takes the model shown there.
    const QString shown = row(monitor, 2).mid(13, 21);
    monitor.GrdMoni->setSelection(2, 0, 2, 0);
    monitor.cmdRefit->click();
    ASSERT_EQ(app->Mon.MonCount, 5);
    EXPECT_EQ(app->Mon.MonLines[5].text.left(21), shown);
    EXPECT_EQ(f.txtEdf[M]->text(), shown.mid(7, 6).trimmed().chopped(2));  // "5.0" as "5"
    // Both header rows are fixed, no model and never selected: a click on the first row
    // under them takes the first model, and scrolling to the end leaves them in view.
    EXPECT_EQ(monitor.GrdMoni->fixedRows(), 2);
    QTableWidget* const table = monitor.GrdMoni->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 0)).center());
    EXPECT_EQ(monitor.GrdMoni->selStartRow(), 2);
    table->scrollToBottom();
    EXPECT_TRUE(table->horizontalHeader()->isVisible());
    EXPECT_EQ(row(monitor, 1), SetMonitorHeader(0));

    // A new criterion refills the list with its header and values.
    QTest::mouseClick(f.lblDev, Qt::LeftButton);
    EXPECT_EQ(row(monitor, 1), SetMonitorHeader(1));

    // Edit > Copy while the monitor is active: every row shown, each ended by LF.
    main->mdiArea->setActiveSubWindow(main->child(CodeMonitor));
    emit main->mnuEdit->aboutToShow();
    main->mnuEditItem[1]->trigger();
    const QStringList copied = QApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(copied.size(), 2 + 5 + 1);
    EXPECT_EQ(copied[1], SetMonitorHeader(1));
    EXPECT_EQ(copied[6], row(monitor, 6));
    EXPECT_TRUE(copied.last().isEmpty());

    // Printing hands over the pages; Clear empties the list but not its headers.
    std::vector<QStringList> printed;
    monitor.printPages = [&printed](const std::vector<QStringList>& pages) {
        printed = pages;
        return true;
    };
    const std::size_t before = messages.entries().size();
    monitor.cmdPrint->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].size(), 4 + 2 + 5);
    EXPECT_EQ(messages.entries().size(), before);
    // With no printer the painter cannot start: the user is told, not left guessing.
    monitor.printPages = [](const std::vector<QStringList>&) { return false; };
    monitor.cmdPrint->click();
    ASSERT_EQ(messages.entries().size(), before + 1);
    EXPECT_EQ(messages.entries().back().text, QStringLiteral("Printing failed."));
    EXPECT_EQ(messages.entries().back().icon, Messages::Icon::Exclamation);
    monitor.cmdClear->click();
    EXPECT_EQ(app->Mon.MonCount, 0);
    EXPECT_TRUE(row(monitor, 2).isEmpty());
    EXPECT_EQ(row(monitor, 1), SetMonitorHeader(1));
}

TEST_F(Monitor, SelectAllMarksEveryModelRowAndTheRefitTakesTheFirst)
{
    frmModel& f = openModel();
    frmMoni& monitor = fitModels(f, {"5", "2", "8"});
    ASSERT_EQ(app->Mon.MonCount, 3);
    main->mdiArea->setActiveSubWindow(main->child(CodeMonitor));
    emit main->mnuEdit->aboutToShow();
    ASSERT_TRUE(main->mnuEditItem[4]->isEnabled());
    main->mnuEditItem[4]->trigger();
    EXPECT_EQ(app->Data.DataSelectAll, 0);  // not the data window's mark
    // The model rows, 2 to 3 + 1, not the headers nor the empty rows after them.
    EXPECT_EQ(monitor.GrdMoni->selStartRow(), 2);
    EXPECT_EQ(monitor.GrdMoni->selEndRow(), 4);
    monitor.cmdRefit->click();
    ASSERT_EQ(app->Mon.MonCount, 4);
    EXPECT_EQ(app->Mon.MonLines[4].text.left(21), app->Mon.MonLines[1].text.left(21));
}

TEST_F(Monitor, ARefitAimsAtTheEdfsTheListedFitAimedAt)
{
    // A line shows the edfs its fit reached, to one decimal, and the power and offset to
    // two; before, the refit typed those into the boxes: a spline of 2.04 came back as
    // the straight line 2.0, one of 3.456 as 3.5, a power of 0.333 as 0.33 and an offset
    // of 0.125 as 0.13. As a System File reopens, the refit aims where the fit aimed.
    frmModel& f = openModel();
    frmMoni& monitor = fitModels(f, {"2.04", "3.456"});
    f.optPower->click();
    type(f.txtPower, QStringLiteral("0.333"));
    type(f.txtOffset, QStringLiteral("0.125"));
    type(f.txtEdf[M], QStringLiteral("3.05"));
    press(f.cmdFit);
    ASSERT_EQ(app->Mon.MonCount, 3);
    ASSERT_EQ(app->Mon.MonLines[3].text.mid(38, 24).toStdString(), "      T    0.33     0.13");
    const auto penalised = [&](int line) { return app->Mon.MonLines[line].text.mid(21, 12).toDouble(); };
    const struct {
        bool sorted;
        int row;            // the monitor's row chosen
        int line;           // the line of MonLines it shows
        const char* shown;  // what the refit writes into M's box
        const char* power = nullptr;  // and into the power and offset boxes
        const char* offset = nullptr;
    } cases[] = {
        {false, 2, 1, "2.04"},
        {false, 4, 3, "3.05", "0.333", "0.125"},
        {false, 3, 2, "3.456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        (c.sorted ? monitor.optYes : monitor.optNo)->click();
        const int before = app->Mon.MonCount;
        monitor.GrdMoni->setSelection(c.row, 0, c.row, 0);
        monitor.cmdRefit->click();
        ASSERT_EQ(app->Mon.MonCount, before + 1);
        EXPECT_EQ(f.txtEdf[M]->text().toStdString(), c.shown);
        EXPECT_EQ(f.lblClass[M]->text().toStdString(), "Spline");
        EXPECT_EQ(app->Fit.FitEdfAimed[M], QString::fromLatin1(c.shown).toDouble());
        if (c.power != nullptr) {
            EXPECT_EQ(f.txtPower->text().toStdString(), c.power);
            EXPECT_EQ(f.txtOffset->text().toStdString(), c.offset);
            EXPECT_EQ(app->Fit.FitAgePower, QString::fromLatin1(c.power).toDouble());
            EXPECT_EQ(app->Fit.FitAgeOffset, QString::fromLatin1(c.offset).toDouble());
        } else {
            EXPECT_EQ(app->Fit.FitAgeScale, 0.0);
        }
        // The same model: the same deviance, to the line's one decimal.
        EXPECT_NEAR(penalised(app->Mon.MonCount), penalised(c.line), 0.11);
        EXPECT_EQ(app->Mon.MonLines[app->Mon.MonCount].text.mid(38, 24),
                  app->Mon.MonLines[c.line].text.mid(38, 24));
    }
    // Sorted by the penalised deviance, the row shows another line than in fit order
    // and the refit takes that one.
    monitor.optYes->click();
    const std::int32_t first = app->Mon.MonSortTag[1];
    ASSERT_NE(first, 1);
    monitor.GrdMoni->setSelection(2, 0, 2, 0);
    monitor.cmdRefit->click();
    EXPECT_EQ(app->Fit.FitEdfAimed, app->Mon.MonLines[first].edfAimed);
    EXPECT_NEAR(penalised(app->Mon.MonCount), penalised(first), 0.11);
}

TEST_F(Monitor, ARefitHoldsACurveAtTheValueItsFitHeldItAt)
{
    // The line shows a fixed value to one decimal: L held at -0.55 came back at -0.6.
    frmModel& f = openModel();
    type(f.txtEdf[L], QStringLiteral("0"));
    type(f.txtFixed[L], QStringLiteral("-0.55"));
    frmMoni& monitor = fitModels(f, {"5"});
    type(f.txtEdf[L], QStringLiteral("3"));
    press(f.cmdFit);
    ASSERT_EQ(app->Mon.MonCount, 2);
    EXPECT_EQ(app->Mon.MonLines[1].text.mid(74, 5).trimmed().toStdString(), "-0.6");
    monitor.GrdMoni->setSelection(2, 0, 2, 0);
    monitor.cmdRefit->click();
    ASSERT_EQ(app->Mon.MonCount, 3);
    EXPECT_EQ(f.txtEdf[L]->text(), QStringLiteral("0"));
    EXPECT_EQ(f.txtFixed[L]->text(), QStringLiteral("-0.55"));
    EXPECT_EQ(app->Fit.FitFixed[L], -0.55);
    EXPECT_EQ(app->Mon.MonLines[3].text.left(21), app->Mon.MonLines[1].text.left(21));
}

TEST_F(Monitor, ARefitOfATransformedModelSetsThePowerBoxesAndLeavesTheLoop)
{
    frmModel& f = openModel(400, growth, 0.5, 20.0);
    f.optPower->click();
    f.txtPower->setText(QStringLiteral("0.5"));
    f.txtOffset->setText(QStringLiteral("0"));
    frmMoni& monitor = fitModels(f, {"4"});
    ASSERT_EQ(app->Mon.MonCount, 1);
    f.optOriginal->click();
    f.chkLoop->click();
    EXPECT_EQ(app->Fit.FitLoopMode, 1);
    monitor.GrdMoni->setSelection(2, 0, 2, 0);
    monitor.cmdRefit->click();
    EXPECT_EQ(app->Fit.FitLoopMode, 0);  // a single fit, not a loop
    EXPECT_TRUE(f.optPower->isChecked());
    EXPECT_EQ(f.txtPower->text(), QStringLiteral("0.5"));
    EXPECT_EQ(f.txtOffset->text(), QStringLiteral("0"));
    ASSERT_EQ(app->Mon.MonCount, 2);
    EXPECT_EQ(app->Mon.MonLines[2].text.mid(38, 24), app->Mon.MonLines[1].text.mid(38, 24));
}

TEST_F(Monitor, AFailedLineShowsItsOwnTextWhereTheCriterionStands)
{
    frmModel& f = openModel();
    fitModels(f, {"5"});
    failNextFit(f);
    addNonPositiveLine();
    // The monitor opened again shows the history as it stands.
    press(f.cmdMoni);
    press(f.cmdMoni);
    frmMoni* const shown = main->monitorWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(app->Mon.MonCount, 3);
    const std::array<QString, 4> stored = {QString(), app->Mon.MonLines[1].text, app->Mon.MonLines[2].text,
                                           app->Mon.MonLines[3].text};
    EXPECT_EQ(row(*shown, 2).left(13), stored[1].mid(21, 12) + u' ');  // a deviance
    EXPECT_EQ(row(*shown, 3).left(13), QStringLiteral("  Model fail "));
    EXPECT_EQ(row(*shown, 4).left(13), QStringLiteral("  M or S (-) "));
    // The rest of each row is the edfs, cycles and scale as for any line.
    for (int i = 2; i <= 3; ++i)
        EXPECT_EQ(row(*shown, i + 1).mid(13), stored[i].left(21) + u' ' + stored[i].mid(33, 29));

    // Sorted by any criterion the failures come last, still with their own text, and the
    // stored lines are as they were.
    QTest::mouseClick(shown->optYes, Qt::LeftButton);
    for (int criterion = 0; criterion < 5; ++criterion) {
        SCOPED_TRACE(criterion);
        EXPECT_EQ(row(*shown, 2).left(13), app->Mon.MonSortText[1] + u' ');
        EXPECT_FALSE(app->Mon.MonSortText[1].trimmed().isEmpty());
        const QStringList last{row(*shown, 3).left(13), row(*shown, 4).left(13)};
        EXPECT_TRUE(last.contains(QStringLiteral("  Model fail ")));
        EXPECT_TRUE(last.contains(QStringLiteral("  M or S (-) ")));
        QTest::mouseClick(f.lblDev, Qt::LeftButton);  // the next criterion
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(app->Mon.MonLines[i].text, stored[static_cast<std::size_t>(i)]);
}

TEST_F(Monitor, ResetClearsTheHistoryAndTheMonitorButKeepsTheInputs)
{
    frmModel& f = openModel();
    fitModels(f, {"4"});
    press(f.cmdReset);
    EXPECT_EQ(main->monitorWindow(), nullptr);
    EXPECT_EQ(app->Win.WinMonitorOpen, 0);
    EXPECT_EQ(app->Mon.MonCount, 0);
    EXPECT_TRUE(f.lblLH->text().isEmpty());
    EXPECT_EQ(app->Fit.FitFirst, 1);
    EXPECT_EQ(f.txtEdf[M]->text(), QStringLiteral("4"));
    EXPECT_EQ(handOver.back(), QStringLiteral("CloseResultWindows"));
}

class FileRoads : public ModelFixture {};

TEST_F(FileRoads, SaveAsWritesTheTypeTheNameOrTheDialogChose)
{
    frmModel& f = openModel();
    EXPECT_FALSE(main->mnuFileItem[4]->isEnabled());
    press(f.cmdFit);
    ASSERT_TRUE(main->mnuFileItem[4]->isEnabled());
    constexpr int SystemFiles = 0, ZScoreFiles = 1;
    // The default name: the data path without extension, edfs and scale.
    const QString zPath = QDir(folder).filePath(QStringLiteral("z.txt"));
    fileDialogs.script(zPath, ZScoreFiles);
    QDir::setCurrent(QDir::tempPath());
    main->mnuFileItem[4]->trigger();
    const platform::FileDialogRequest& request = fileDialogs.requests().back();
    EXPECT_EQ(request.fileName, QDir(folder).filePath(QStringLiteral("growth_030503o")));
    EXPECT_EQ(request.title, QStringLiteral("Save As"));
    EXPECT_EQ(request.filterIndex, SystemFiles);
    EXPECT_EQ(request.nameFilters, (QStringList{QStringLiteral("System Files (*.lms)"),
                                                QStringLiteral("Z Scores Files (*.txt)")}));
    EXPECT_EQ(QDir::currentPath(), QDir(fitFolder).canonicalPath());  // the fits' folder again
    const QStringList lines = read(QStringLiteral("z.txt")).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 401);
    // A z-score file keeps age, measurement and z only: the data set is not saved.
    EXPECT_EQ(app->Data.DataSaved, 0);

    // An existing file is overwritten only when the user says so.
    fileDialogs.script(zPath, ZScoreFiles);
    messages.script({Answer::No});
    main->mnuFileItem[4]->trigger();
    EXPECT_EQ(messages.entries().back().text, QStringLiteral("File ") + zPath + QStringLiteral(" exists - overwrite?"));

    // A typed suffix decides the type ("lms": System File, any other: z-scores); only a
    // name without one, such as the default name, gets the chosen type's suffix. Only a
    // System File counts as saving the data set.
    const struct {
        const char* typed;
        int filter;
        const char* written;
        bool systemFile;
    } cases[] = {
        {"growth_030503o", SystemFiles, "growth_030503o.lms", true},
        {"growth_030503o", ZScoreFiles, "growth_030503o.txt", false},
        {"v1.2", SystemFiles, "v1.2", false},
        {"upper.TXT", ZScoreFiles, "upper.TXT", false},
        {"chosen.txt", SystemFiles, "chosen.txt", false},
        {"model.lms", ZScoreFiles, "model.lms", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        app->Data.DataSaved = 0;
        fileDialogs.script(QDir(folder).filePath(QString::fromLatin1(c.typed)), c.filter);
        main->mnuFileItem[4]->trigger();
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(c.typed)))
                     && QString::fromLatin1(c.typed) != QString::fromLatin1(c.written));
        const QString text = read(QString::fromLatin1(c.written));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(text.startsWith(AppTitle), c.systemFile);
        EXPECT_EQ(app->Data.DataSaved, c.systemFile ? 1 : 0);
    }
    // A z-score file written under a System File's filter reopens as text data.
    fileDialogs.script(QDir(folder).filePath(QStringLiteral("chosen.txt")));
    modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2")));
    main->mnuFileItem[1]->trigger();
    EXPECT_EQ(app->Data.DataFromSysFile, 0);
    EXPECT_EQ(app->Data.DataPath, QDir(folder).filePath(QStringLiteral("chosen.txt")));
    EXPECT_GE(app->Data.DataRowCount, 400);
    // The System File written under the default name reopens as one.
    messages.script({Answer::Ok});  // the records shown were not saved
    fileDialogs.script(QDir(folder).filePath(QStringLiteral("growth_030503o.lms")));
    main->mnuFileItem[1]->trigger();
    EXPECT_EQ(app->Data.DataFromSysFile, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FileRoads, SaveAsThroughTheToolkitsFileDialog)
{
    frmModel& f = openModel();
    press(f.cmdFit);
    // The same program with the desktop's own file dialogs, driven as a user would.
    platform::DesktopFileDialogs desktopDialogs;
    Desktop realDialogs{*app, messages, desktopDialogs, folder, fitFolder, [] {}};
    frmMain other(realDialogs);
    const auto answer = [this](const QString& name, const QString& filter) {
        modals.script([=, this](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            EXPECT_EQ(files.windowTitle(), QStringLiteral("Save As"));
            EXPECT_EQ(files.selectedNameFilter(), QStringLiteral("System Files (*.lms)"));
            files.selectNameFilter(filter);
            files.selectFile(QDir(folder).filePath(name));
            dialog.accept();  // the dialog's own accepting, as its Save button does
        });
    };
    answer(QStringLiteral("typed"), QStringLiteral("Z Scores Files (*.txt)"));
    other.mnuFileItem_Click(4);
    EXPECT_FALSE(read(QStringLiteral("typed.txt")).startsWith(AppTitle));
    EXPECT_GE(read(QStringLiteral("typed.txt")).count(QStringLiteral("\r\n")), 400);
    answer(QStringLiteral("typed"), QStringLiteral("System Files (*.lms)"));
    other.mnuFileItem_Click(4);
    EXPECT_TRUE(read(QStringLiteral("typed.lms")).startsWith(AppTitle));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("typed"))));
}

TEST_F(FileRoads, TheOpenDialogListsTheUsersFilesAndNotTheFitsOwn)
{
    // The fitting library writes "hat.txt" into the running copy's own folder, so after a
    // fit the Open dialog's Text Files list beside the data holds the user's files only
    // (it used to show the library's "hat.txt" there, in the program's folder).
    frmModel& f = openModel();
    press(f.cmdFit);
    EXPECT_TRUE(QFileInfo::exists(QDir(fitFolder).filePath(QStringLiteral("hat.txt"))));
    app->Data.DataSaved = 1;  // nothing to ask
    platform::DesktopFileDialogs desktopDialogs;
    Desktop realDialogs{*app, messages, desktopDialogs, folder, fitFolder, [] {}};
    frmMain other(realDialogs);
    other.MDIForm_Load();
    QStringList listed;
    modals.script([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.selectedNameFilter(), QStringLiteral("Text Files (*.txt)"));
        EXPECT_EQ(QDir(files.directory()).canonicalPath(), QDir(folder).canonicalPath());
        const auto* const view = files.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        // The dialog reads the folder on a thread of its own: it has, once it shows as
        // many text files as the folder holds.
        const auto names = [view] {
            QStringList shown;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                shown.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
            return shown;
        };
        const qsizetype held =
            files.directory().entryList({QStringLiteral("*.txt")}, QDir::Files).size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return names().size() == held; }, 5000));
        listed = names();
        dialog.reject();
    });
    other.mnuFileItem_Click(1);
    EXPECT_EQ(listed, QStringList{QStringLiteral("growth.txt")});
}

TEST_F(FileRoads, ASystemFileOpensWithItsModelRefitted)
{
    frmModel& f = openModel();
    type(f.txtEdf[M], QStringLiteral("4"));
    press(f.cmdFit);
    const QString lmsPath = QDir(folder).filePath(QStringLiteral("stored.lms"));
    fileDialogs.script(lmsPath);
    main->mnuFileItem[4]->trigger();
    ASSERT_TRUE(QFileInfo::exists(lmsPath));
    const QString storedLine = app->Mon.MonLines[1].text;

    // Saved, so nothing is asked; the data window, the model dialog and a new history,
    // and no record of the data set before selected.
    handOver.clear();
    app->Graph.GraphSelRecord = 7;
    fileDialogs.script(lmsPath);
    main->mnuFileItem[1]->trigger();
    EXPECT_TRUE(messages.entries().empty());
    EXPECT_EQ(app->Graph.GraphSelRecord, 0);
    ASSERT_NE(data(), nullptr);
    frmModel* const model = main->modelDialog();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->txtEdf[M]->text(), QStringLiteral("4"));
    ASSERT_EQ(app->Mon.MonCount, 1);
    EXPECT_EQ(app->Mon.MonLines[1].text.left(21), storedLine.left(21));
    EXPECT_EQ(app->Data.DataFromSysFile, 1);
    EXPECT_EQ(app->Data.DataSaved, 0);
    EXPECT_TRUE(main->mnuFileItem[3]->isEnabled());
    EXPECT_EQ(handOver, (std::vector<QString>{QStringLiteral("CloseResultWindows"),
                                              QStringLiteral("OpenGraphDataPlot"),
                                              QStringLiteral("OpenDefaultWindows")}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Save writes the System File back without a dialog.
    QFile::remove(lmsPath);
    main->mnuFileItem[3]->trigger();
    EXPECT_TRUE(QFileInfo::exists(lmsPath));
}

// In a locale whose decimal separator is neither "." nor "," (Arabic: U+066B) the file
// keeps its own separator, while the model dialog shows the stored edfs with the
// locale's one, reads them and refits.
TEST_F(FileRoads, ASystemFileOpensWithItsModelRefittedInAnArabicLocale)
{
    frmModel& f = openModel();
    const ScopedDefaultLocale arabic(QStringLiteral("ar_EG"));
    const QString arabicPoint(QChar(0x066B));
    type(f.txtEdf[M], QStringLiteral("4") + arabicPoint + QStringLiteral("5"));
    press(f.cmdFit);
    ASSERT_EQ(app->Mon.MonCount, 1);
    ASSERT_NEAR(app->Fit.FitEdf[M], 4.5, 0.05);  // the edf the fit achieved
    const QString lmsPath = QDir(folder).filePath(QStringLiteral("stored.lms"));
    fileDialogs.script(lmsPath);
    main->mnuFileItem[4]->trigger();
    ASSERT_TRUE(QFileInfo::exists(lmsPath));
    EXPECT_TRUE(read(QStringLiteral("stored.lms")).contains(QStringLiteral("4.5")));

    fileDialogs.script(lmsPath);
    main->mnuFileItem[1]->trigger();
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    frmModel* const model = main->modelDialog();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->txtEdf[M]->text(), QStringLiteral("4") + arabicPoint + QStringLiteral("5"));
    ASSERT_EQ(app->Mon.MonCount, 1);  // the stored model refitted
    EXPECT_NEAR(app->Fit.FitEdf[M], 4.5, 0.05);
    // The comparison table and the history show the locale's separator too.
    EXPECT_TRUE(app->Mon.MonLines[1].text.contains(QStringLiteral("4") + arabicPoint + QStringLiteral("5")));
    EXPECT_FALSE(model->lblLH->text().contains(u'.'));
}

TEST_F(FileRoads, AnOpenedSystemFileHeadsTheRecentFileItems)
{
    frmModel& f = openModel();
    press(f.cmdFit);
    const QString textPath = QDir(folder).filePath(QStringLiteral("growth.txt"));
    const QString lmsPath = QDir(folder).filePath(QStringLiteral("stored.lms"));
    fileDialogs.script(lmsPath);
    main->mnuFileItem[4]->trigger();
    ASSERT_TRUE(QFileInfo::exists(lmsPath));

    fileDialogs.script(lmsPath);
    main->mnuFileItem[1]->trigger();
    ASSERT_EQ(app->Data.DataFromSysFile, 1);
    // The menu shows what the list holds: the System File first, the text file after it.
    ASSERT_EQ(app->Set.SetRecentCount, 2);
    EXPECT_TRUE(main->mnuFileArray[1]->isVisible());
    EXPECT_EQ(main->mnuFileArray[1]->text(), lmsPath);
    EXPECT_TRUE(main->mnuFileArray[2]->isVisible());
    EXPECT_EQ(main->mnuFileArray[2]->text(), textPath);
}

TEST_F(FileRoads, ARecentSystemFileLeavesTheSaveItemsEnabledWhateverItsFit)
{
    frmModel& f = openModel();
    press(f.cmdFit);
    const QString lmsPath = QDir(folder).filePath(QStringLiteral("stored.lms"));
    fileDialogs.script(lmsPath);
    main->mnuFileItem[4]->trigger();
    ASSERT_TRUE(QFileInfo::exists(lmsPath));
    // From now on no fit can leave a readable record: every refit fails.
    QFile::remove(QDir(fitFolder).filePath(QStringLiteral("monitor")));
    ASSERT_TRUE(QDir(fitFolder).mkdir(QStringLiteral("monitor")));

    // File > Open leaves the save items as the failed refit left them.
    fileDialogs.script(lmsPath);
    main->mnuFileItem[1]->trigger();
    ASSERT_EQ(app->Data.DataFromSysFile, 1);
    EXPECT_EQ(app->Fit.FitFailed, 1);
    for (const int i : {3, 4, 5})
        EXPECT_FALSE(main->mnuFileItem[i]->isEnabled()) << i;

    // The same file from the recent-file items: enabled whatever the fit did.
    messages.script({Answer::Ok});  // the records shown are not saved
    ASSERT_EQ(main->mnuFileArray[1]->text(), lmsPath);
    main->mnuFileArray[1]->trigger();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataFromSysFile, 1);
    EXPECT_EQ(app->Data.DataSaved, 0);
    EXPECT_EQ(app->Fit.FitFailed, 1);
    for (const int i : {3, 4, 5})
        EXPECT_TRUE(main->mnuFileItem[i]->isEnabled()) << i;

    // A recent System File that cannot be read changes nothing: the data set shown,
    // its window and its save items stay as they were.
    const std::int32_t rows = app->Data.DataRowCount;
    QFile::remove(lmsPath);
    write(QStringLiteral("stored.lms"), "not a model\r\n");
    messages.script({Answer::Ok});
    main->mnuFileArray[1]->trigger();
    EXPECT_EQ(messages.texts().back(), QStringLiteral("File is not a system file."));
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataRowCount, rows);
    for (const int i : {3, 4, 5})
        EXPECT_TRUE(main->mnuFileItem[i]->isEnabled()) << i;
}

// Pictures for a person to look at, made only when LMS_SCREENS_DIR names a folder.
TEST_F(Monitor, Screens)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    frmModel& f = openModel();
    QMdiSubWindow* const dialog = main->child(CodeModelDialog);
    dialog->resize(dialog->sizeHint().expandedTo(f.minimumSize() + QSize(20, 40)));
    EXPECT_TRUE(dialog->grab().save(QDir(target).filePath(QStringLiteral("model-before-fit.png"))));
    frmMoni& monitor = fitModels(f, {"5", "3", "7"});
    failNextFit(f);
    type(f.txtEdf[L], QStringLiteral("2"));
    press(f.cmdFit);
    EXPECT_TRUE(dialog->grab().save(QDir(target).filePath(QStringLiteral("model-after-fit.png"))));
    monitor.optYes->click();
    EXPECT_TRUE(main->child(CodeMonitor)->grab().save(QDir(target).filePath(QStringLiteral("monitor.png"))));
    main->resize(1400, 900);
    EXPECT_TRUE(main->grab().save(QDir(target).filePath(QStringLiteral("main-window.png"))));

    // In Arabic (Egypt) the edfs, the comparison table and the history show U+066B.
    const ScopedDefaultLocale arabic(QStringLiteral("ar_EG"));
    type(f.txtEdf[M], QStringLiteral("4") + QChar(0x066B) + QStringLiteral("5"));
    press(f.cmdFit);
    type(f.txtEdf[S], QStringLiteral("3") + QChar(0x066B) + QStringLiteral("5"));
    press(f.cmdFit);
    EXPECT_TRUE(dialog->grab().save(QDir(target).filePath(QStringLiteral("model-after-fit-ar.png"))));
    EXPECT_TRUE(main->child(CodeMonitor)->grab().save(QDir(target).filePath(QStringLiteral("monitor-ar.png"))));
}

}  // namespace
