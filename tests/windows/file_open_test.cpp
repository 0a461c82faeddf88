// File > New, Open of text data through the real data-type dialog, Close, the recent
// files, and every way of not opening that must leave the loaded data set alone.

#include "desktop_fixture.h"

#include "data/file_text.h"
#include "data/sample_data_set.h"
#include "data/text_reader.h"

#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = Messages::Answer;

class FileOpen : public DesktopFixture {
protected:
    // The first page's cell text.
    QString cell(int row, int col) const { return data()->GrdData->text(row, col); }

    // A data set of three records opened and shown, the one the cancel tests keep.
    void openFirst()
    {
        start();
        openText(write(QStringLiteral("first.txt"), "1 10\r\n2 20\r\n3 30\r\n"));
        ASSERT_NE(data(), nullptr);
        ASSERT_EQ(app->Data.DataRowCount, 3);
    }

    void expectFirstKept()
    {
        ASSERT_NE(data(), nullptr);
        EXPECT_EQ(app->Data.DataRowCount, 3);
        EXPECT_EQ(app->Data.DataMeasure[3], 30.0);
        EXPECT_EQ(app->Data.DataPath, QDir(folder).filePath(QStringLiteral("first.txt")));
        EXPECT_EQ(cell(3, 2), QStringLiteral("30.00"));
        EXPECT_TRUE(main->mnuFileItem[2]->isEnabled());
        EXPECT_TRUE(app->Data.DataOpenPath.isEmpty());
    }
};

TEST_F(FileOpen, FreeFormatFilesOpenIntoTheDataWindow)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* locale;
    } cases[] = {
        {"blank.txt", "age height\r\n  1.25   80.5\r\n2.5 90.125\r\n", "en_GB"},
        {"tab.txt", "age\theight\n1.25\t80.5\n2.5\t90.125\n", "en_GB"},
        {"comma.txt", "age,height\r\n1.25,80.5\r\n2.5,90.125\r\n", "en_GB"},
        {"semicolon.txt", "age;height\r1.25;80.5\r2.5;90.125\r", "en_GB"},
        {"decimal-comma.txt", "age;height\r\n1,25;80,5\r\n2,5;90,125\r\n", "de_DE"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedDefaultLocale locale(QString::fromLatin1(c.locale));
        if (data() != nullptr)
            messages.script({Answer::Ok});  // the records before are not saved
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        openText(path);
        ASSERT_NE(data(), nullptr);
        EXPECT_EQ(app->Data.DataRowCount, 2);
        EXPECT_EQ(app->Data.DataAge[2], 2.5);
        EXPECT_EQ(app->Data.DataMeasure[2], 90.125);
        // Shown with the locale's decimal point.
        const auto shown = [](const char* text) {
            return QString::fromLatin1(text).replace(u'.', QLocale().decimalPoint());
        };
        EXPECT_EQ(cell(1, 1), shown("1.25"));
        EXPECT_EQ(cell(1, 2), shown("80.50"));
        EXPECT_EQ(cell(2, 2), shown("90.125"));
        EXPECT_EQ(cell(1, 3), shown("1.00"));  // the weight a file without one gets
        EXPECT_EQ(cell(0, 1), QStringLiteral("Age"));
        EXPECT_EQ(cell(0, 0), QStringLiteral("No."));
        EXPECT_EQ(cell(20, 0), QStringLiteral("20"));
        EXPECT_EQ(app->Data.DataPath, path);
        EXPECT_EQ(app->Set.SetRecentFiles[1], path);
        EXPECT_EQ(main->mnuFileArray[1]->text(), path);
        EXPECT_EQ(app->Data.DataSaved, 0);
        EXPECT_EQ(app->Data.DataState, 1);
        EXPECT_EQ(app->Data.DataFromSysFile, 0);
        EXPECT_FALSE(main->mnuFileItem[3]->isEnabled());
        EXPECT_TRUE(main->mnuModel->isEnabled());
        EXPECT_TRUE(main->mnuGraphItem[0]->isEnabled());
        EXPECT_TRUE(app->Data.DataOpenPath.isEmpty());
    }
    // The dialog opens at the current data path, with the Part's filter.
    const auto& request = fileDialogs.requests().back();
    EXPECT_EQ(request.title, QStringLiteral("Open"));
    EXPECT_EQ(request.filterIndex, 0);
    EXPECT_EQ(request.nameFilters.size(), 3);
    EXPECT_EQ(request.fileName, QDir(folder).filePath(QStringLiteral("semicolon.txt")));
    // One data window and its Data Plot, whatever was open before.
    EXPECT_EQ(main->mdiArea->subWindowList().size(), 2);
}

TEST_F(FileOpen, WeightAndSelectorColumnsAreRead)
{
    start();
    fileDialogs.script(write(QStringLiteral("w.txt"), "1 10 2 boys\r\n2 20 4 girls\r\n"));
    modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")));
    main->mnuFileItem[1]->trigger();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataColumnSet, 3);
    EXPECT_EQ(app->Work.WorkWeightMode, 2);
    EXPECT_EQ(cell(2, 3), QStringLiteral("4.00"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("girls"));
}

TEST_F(FileOpen, FixedFormatThroughTheDialog)
{
    start();
    fileDialogs.script(write(QStringLiteral("fixed.txt"), "0125 0805M\r\n0250 0901F\r\n"));
    modals.script([](QDialog& dialog) {
        auto& type = dynamic_cast<frmType&>(dialog);
        type.optFixed->click();
        EXPECT_TRUE(type.picFixe->isVisibleTo(&type));
        EXPECT_FALSE(type.picFree->isVisibleTo(&type));
        QTest::keyClicks(type.txtFxTs, QStringLiteral("1"));
        QTest::keyClicks(type.txtFxTe, QStringLiteral("4"));
        QTest::keyClicks(type.txtFxTd, QStringLiteral("2"));
        QTest::keyClicks(type.txtFxYs, QStringLiteral("6"));
        QTest::keyClicks(type.txtFxYe, QStringLiteral("9"));
        QTest::keyClicks(type.txtFxYd, QStringLiteral("1"));
        QTest::keyClicks(type.txtFxSs, QStringLiteral("10"));
        QTest::keyClicks(type.txtFxSe, QStringLiteral("10"));
        type.cmdOK->click();
    });
    main->mnuFileItem[1]->trigger();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataFormat, 2);
    EXPECT_EQ(app->Data.DataRowCount, 2);
    EXPECT_EQ(app->Data.DataAge[1], 1.25);
    EXPECT_DOUBLE_EQ(app->Data.DataMeasure[2], 90.1);
    EXPECT_EQ(app->Data.DataSelector[2], QStringLiteral("F"));
    EXPECT_EQ(app->Data.DataColumnSet, 2);
}

TEST_F(FileOpen, TheDialogShowsThePreviewUnderItsRuler)
{
    start();
    const QString path = write(QStringLiteral("p.txt"), "age height\r\n1 80\r\n");
    fileDialogs.script(path);
    modals.script([&](QDialog& dialog) {
        auto& type = dynamic_cast<frmType&>(dialog);
        EXPECT_EQ(type.windowTitle(), QStringLiteral("Data Type"));
        EXPECT_TRUE(type.optFree->isChecked());
        EXPECT_EQ(type.Label1->text(), QStringLiteral(" Preview of file ") + path);
        EXPECT_EQ(type.GrdLine->text(0, 0), QStringLiteral(" 1"));
        EXPECT_EQ(type.GrdLine->text(1, 1), QStringLiteral("1 80"));
        EXPECT_EQ(type.GrdNum->text(1, 1).left(12), QStringLiteral("123456789012"));
        EXPECT_EQ(type.GrdLine->rowCount(), 1000);
        type.cmdCancel->click();
    });
    main->mnuFileItem[1]->trigger();
    EXPECT_EQ(data(), nullptr);
}

TEST_F(FileOpen, CancelAtEveryStepLeavesTheDataSetLoaded)
{
    openFirst();
    const QString second = write(QStringLiteral("second.txt"), "5 50\r\n");

    // "Overwrite existing data?" answered Cancel: no dialog at all.
    messages.script({Answer::Cancel});
    main->mnuFileItem[1]->trigger();
    expectFirstKept();

    // The file dialog cancelled.
    messages.script({Answer::Ok});
    fileDialogs.script(std::nullopt);
    main->mnuFileItem[1]->trigger();
    expectFirstKept();

    // The data-type dialog cancelled, by its button and by Esc.
    messages.script({Answer::Ok});
    fileDialogs.script(second);
    modals.script(cancelDialog());
    main->mnuFileItem[1]->trigger();
    expectFirstKept();
    messages.script({Answer::Ok});
    fileDialogs.script(second);
    modals.script([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    main->mnuFileItem[1]->trigger();
    expectFirstKept();

    // A file without a record.
    messages.script({Answer::Ok});
    openText(write(QStringLiteral("empty.txt"), "no numbers here\r\n"));
    expectFirstKept();

    // A System File that is refused.
    messages.script({Answer::Ok});
    fileDialogs.script(write(QStringLiteral("broken.lms"), "not a system file\r\n"));
    main->mnuFileItem[1]->trigger();
    expectFirstKept();
    EXPECT_EQ(messages.texts().back(), QStringLiteral("File is not a system file."));

    // A file that is gone.
    messages.script({Answer::Ok});
    fileDialogs.script(QDir(folder).filePath(QStringLiteral("gone.txt")));
    main->mnuFileItem[1]->trigger();
    expectFirstKept();
    EXPECT_EQ(messages.texts().back(),
              QStringLiteral("File ") + QDir(folder).filePath(QStringLiteral("gone.txt"))
                  + QStringLiteral(" does not exist."));

    // A System File behind 41 links, one more than the system follows: said to be so,
    // where it used to be said not to exist.
    const QString chain = QDir(folder).filePath(QStringLiteral("chain.lms"));
    const QString end = write(QStringLiteral("end.lms"), "not read\r\n");
    for (int i = 0; i <= MaxLinkHops; ++i) {
        const QString from = i == 0 ? chain : QDir(folder).filePath(QStringLiteral("hop%1").arg(i));
        const QString to = i == MaxLinkHops ? end : QDir(folder).filePath(QStringLiteral("hop%1").arg(i + 1));
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(from).constData()), 0);
    }
    messages.script({Answer::Ok});
    fileDialogs.script(chain);
    main->mnuFileItem[1]->trigger();
    expectFirstKept();
    EXPECT_EQ(messages.texts().back(), QStringLiteral("File ") + chain
                                           + QStringLiteral(" lies behind a chain of links that is too long or loops."));

    // And then a real one replaces it.
    messages.script({Answer::Ok});
    openText(second);
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataRowCount, 1);
    EXPECT_EQ(app->Data.DataAge[1], 5.0);
    EXPECT_EQ(app->Data.DataAge[2], MissingValue);
    EXPECT_EQ(main->mdiArea->subWindowList().size(), 2);  // the data window and the Data Plot
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(fitFolder).canonicalPath());
}

TEST_F(FileOpen, NewGivesAnEmptyDataSetBesideTheLastOne)
{
    openFirst();
    messages.script({Answer::Ok});
    main->mnuFileItem[0]->trigger();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataRowCount, 0);
    EXPECT_EQ(app->Data.DataPath, QDir(folder).path() + QStringLiteral("/new"));
    EXPECT_EQ(app->Data.DataSourceName, QStringLiteral("new"));
    EXPECT_EQ(app->Data.DataState, 2);
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_EQ(cell(20, 0), QStringLiteral("20"));
    // Nothing to lose now: Open asks nothing.
    fileDialogs.script(std::nullopt);
    main->mnuFileItem[1]->trigger();
    EXPECT_EQ(messages.entries().size(), 1u);
}

// File > New after a typed value was stored: the new data set holds no record of the
// old one, as the new data window takes the focus and when a menu then rebuilds the
// working set. A selector typed into record 2 once made the new, empty data set reach
// record 2, its editor's empty text stored at the cell edited last.
TEST_F(FileOpen, NewAfterAnEditHoldsNothingOfTheOldDataSet)
{
    openFirst();
    QApplication::setActiveWindow(main.get());
    QTableWidget* const table = data()->GrdData->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 3)).center());
    QTest::keyClicks(table, QStringLiteral("b"));
    QTest::keyClick(data()->Text1, Qt::Key_Return);
    ASSERT_EQ(app->Data.DataSelector[2], QStringLiteral("b"));
    ASSERT_EQ(app->Data.DataEditCol, 4);
    messages.script({Answer::Ok});
    main->mnuFileItem[0]->trigger();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataRowCount, 0);
    EXPECT_EQ(app->Data.DataState, 2);
    // The Graph menu rebuilds the working set first.
    main->mnuGraph->popup(QPoint(0, 0));
    main->mnuGraph->hide();
    EXPECT_EQ(app->Data.DataRowCount, 0);
    EXPECT_EQ(app->Data.DataSelector[2], QString());
    EXPECT_EQ(app->Data.DataState, 1);
    EXPECT_EQ(cell(2, 4), QString());
}

TEST_F(FileOpen, CloseAndTheDataWindowsCloseAskBeforeUnsavedRecordsGo)
{
    openFirst();
    // File > Close, the data window's Close button and its close box each ask; Cancel
    // keeps the records and the window.
    messages.script({Answer::Cancel, Answer::Cancel, Answer::Cancel});
    main->mnuFileItem[2]->trigger();
    QTest::mouseClick(data()->cmdClose, Qt::LeftButton);
    main->child(CodeDataWindow)->close();
    expectFirstKept();
    ASSERT_EQ(messages.entries().size(), 3u);
    for (const auto& entry : messages.entries()) {
        EXPECT_EQ(entry.text, QStringLiteral("Overwrite existing data?"));
        EXPECT_EQ(entry.buttons, Messages::Buttons::OkCancel);
        EXPECT_EQ(entry.title, QStringLiteral("LMStavoli"));
    }
    EXPECT_TRUE(main->mnuFileItem[2]->isEnabled());

    messages.script({Answer::Ok});
    main->mnuFileItem[2]->trigger();
    EXPECT_EQ(messages.entries().size(), 4u);
    EXPECT_EQ(data(), nullptr);
    EXPECT_EQ(app->Win.WinDataOpen, 0);
    EXPECT_TRUE(app->Data.DataPath.isEmpty());
    EXPECT_FALSE(main->mnuFileItem[2]->isEnabled());
    EXPECT_FALSE(main->mnuModel->isEnabled());
    EXPECT_FALSE(main->mnuGraph->menuAction()->isEnabled());
}

TEST_F(FileOpen, RecordsSavedOrNoneCloseWithoutAQuestion)
{
    openFirst();
    app->Data.DataSaved = 1;
    QTest::mouseClick(data()->cmdClose, Qt::LeftButton);
    EXPECT_EQ(data(), nullptr);
    main->mnuFileItem[0]->trigger();  // New: an empty data set
    ASSERT_NE(data(), nullptr);
    main->mnuFileItem[2]->trigger();
    EXPECT_EQ(data(), nullptr);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(FileOpen, EveryRoadToAnotherDataSetOrNoneClearsThePointSelection)
{
    // Record 2 of the old data set must not show as selected in the next one.
    openFirst();
    const QString second = write(QStringLiteral("second.txt"), "4 40\r\n5 50\r\n6 60\r\n");
    const QString first = QDir(folder).filePath(QStringLiteral("first.txt"));
    const struct { const char* name; std::function<void()> road; } roads[] = {
        {"Open", [&] { messages.script({Answer::Ok}); openText(second); }},
        {"a recent file", [&] {
             messages.script({Answer::Ok});
             modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2")));
             main->mnuFileArray[main->mnuFileArray[1]->text() == first ? 1 : 2]->trigger();
         }},
        {"New", [&] { messages.script({Answer::Ok}); main->mnuFileItem[0]->trigger(); }},
        {"Close", [&] { main->mnuFileItem[2]->trigger(); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        app->Graph.GraphSelRecord = 2;
        r.road();
        EXPECT_EQ(app->Graph.GraphSelRecord, 0);
    }
    EXPECT_EQ(data(), nullptr);  // the last road closed the data set
}

TEST_F(FileOpen, RecentFilesReopenAndAGoneOneStaysListed)
{
    openFirst();
    const QString first = QDir(folder).filePath(QStringLiteral("first.txt"));
    QFile::remove(first);
    messages.script({Answer::Ok});
    main->mnuFileArray[1]->trigger();
    EXPECT_EQ(messages.texts().back(), QStringLiteral("File ") + first + QStringLiteral(" does not exist."));
    EXPECT_EQ(main->mnuFileArray[1]->text(), first);
    ASSERT_NE(data(), nullptr);  // the data shown before stay

    write(QStringLiteral("first.txt"), "7 70\r\n");
    messages.script({Answer::Ok});
    modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2")));
    main->mnuFileArray[1]->trigger();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(app->Data.DataRowCount, 1);
    EXPECT_EQ(app->Set.SetRecentCount, 1);
}

TEST_F(FileOpen, ARecentPathWithAnAmpersandShowsAndOpensAsItIs)
{
    start();
    const QString path = write(QStringLiteral("x&y.txt"), "1 10\r\n2 20\r\n");
    openText(path);
    ASSERT_EQ(app->Set.SetRecentFiles[1], path);
    // Doubled, the menu shows one "&" and no accelerator.
    EXPECT_EQ(main->mnuFileArray[1]->text(), QString(path).replace(u'&', QStringLiteral("&&")));
    messages.script({Answer::Ok});  // the records shown were not saved
    modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2")));
    main->mnuFileArray[1]->trigger();
    EXPECT_EQ(app->Data.DataPath, path);
    EXPECT_EQ(app->Data.DataRowCount, 2);
}

// A System File cut short by a copy that stopped, inside its last data line: it once
// opened with that record changed. It is refused, and the data shown stay as they were.
TEST_F(FileOpen, ACutSystemFileIsRefusedAndTheDataShownStay)
{
    openFirst();
    // The sample without its group lines (group filter off), so that a data line ends
    // it, cut after "3.50<TAB>7" of "3.50<TAB>7.00<TAB>...": a measurement 7 that reads.
    QByteArray whole = filetest::SampleSystemFile;
    whole.replace("\t4\t1\t1\t2\t3\t", "\t4\t1\t0\t2\t3\t");
    const QString cut = write(QStringLiteral("cut.lms"), whole.left(whole.indexOf("3.50\t7.00") + 6));
    messages.script({Answer::Ok});  // the records shown were not saved
    fileDialogs.script(cut);
    main->mnuFileItem[1]->trigger();
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1], QStringLiteral("File ") + cut
                                       + QStringLiteral(" is incomplete: it ends before all of its lines were "
                                                        "read (a copy that stopped?)."));
    expectFirstKept();
    EXPECT_EQ(app->Set.SetRecentCount, 1);
}

// A pipe named like a System File, chosen in File > Open: the reader once waited in its
// open for a writer that never came, and the program never answered again. Refused at
// once by its name; the data shown stay. (A writer that opens the pipe after a second
// lets a waiting reader go on, so that the test ends either way.)
TEST_F(FileOpen, APipeChosenAsASystemFileIsRefusedAtOnceAndTheDataShownStay)
{
    openFirst();
    const QString pipe = QDir(folder).filePath(QStringLiteral("pipe.lms"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread rescue([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (!done) {
            if (const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    messages.script({Answer::Ok});  // the records shown were not saved
    fileDialogs.script(pipe);
    const auto start = std::chrono::steady_clock::now();
    main->mnuFileItem[1]->trigger();
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    rescue.join();
    EXPECT_LT(took, std::chrono::seconds(1));
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1], pipe + QStringLiteral(" is not a regular file."));
    expectFirstKept();
    EXPECT_EQ(app->Set.SetRecentCount, 1);
}

// "café.txt" named on a Latin-1 system: the name's bytes are no UTF-8, and the toolkit
// reaches files by UTF-8 names only. The item once said the file did not exist while
// it was there; it says why it cannot be opened, asks nothing, and stays listed.
TEST_F(FileOpen, ARecentNameNotInTheSystemsEncodingSaysSoAndStays)
{
    const QByteArray name = QFile::encodeName(folder) + "/caf\xe9.txt";
    ASSERT_FALSE(QByteArrayView(name).isValidUtf8());
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "1 10\n", 5), 5);
    ::close(fd);
    write(QStringLiteral("filelist"), name + "\r\n");

    openFirst();
    const QString shown = QString::fromLatin1(name);
    ASSERT_EQ(main->mnuFileArray[2]->text(), shown);
    main->mnuFileArray[2]->trigger();
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("File ") + shown
                                                     + QStringLiteral(" cannot be opened: its name is not in the system's encoding.")});
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
    EXPECT_EQ(app->Set.SetRecentCount, 2);
    EXPECT_EQ(main->mnuFileArray[2]->text(), shown);
    expectFirstKept();
    // The folder's own clean-up reads names as UTF-8 and would miss this one.
    EXPECT_EQ(::unlink(name.constData()), 0);
}

// A file written with a decimal point opened where the user's locale writes a comma:
// before its records replace the data shown, the user learns what could not be read
// and chooses; a file in the locale's own form opens without a question.
TEST_F(FileOpen, NumbersForAnotherDecimalPointAreReportedBeforeTheyReplaceTheData)
{
    openFirst();
    const ScopedDefaultLocale comma(QStringLiteral("de_DE"));
    const QString dotted = write(QStringLiteral("dotted.txt"), "1.5 80\r\n2 85.5\r\n3 90\r\n");
    messages.script({Answer::Ok, Answer::Cancel});  // overwrite, then keep the data shown
    openText(dotted);
    ASSERT_EQ(messages.entries().size(), 2u);
    const auto& question = messages.entries()[1];
    EXPECT_TRUE(question.question);
    EXPECT_EQ(question.buttons, Messages::Buttons::OkCancel);
    EXPECT_TRUE(question.text.contains(QStringLiteral("decimal separator \",\"")));
    EXPECT_TRUE(question.text.contains(QStringLiteral("0 of 3 lines were passed over, and 2 values")));
    expectFirstKept();
    EXPECT_EQ(app->Set.SetRecentCount, 1);  // not listed either

    messages.script({Answer::Ok, Answer::Ok});
    openText(dotted);
    EXPECT_EQ(app->Data.DataPath, dotted);
    EXPECT_EQ(app->Data.DataRowCount, 3);
    EXPECT_EQ(app->Data.DataAge[1], MissingValue);
    EXPECT_EQ(app->Data.DataMeasure[2], MissingValue);
    EXPECT_EQ(app->Data.DataMeasure[3], 90.0);
    EXPECT_EQ(app->Set.SetRecentFiles[1], dotted);

    messages.clear();
    messages.script({Answer::Ok});  // overwrite only
    openText(write(QStringLiteral("comma.txt"), "1,5 80\r\n2 85,5\r\n"));
    EXPECT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(app->Data.DataRowCount, 2);
    EXPECT_EQ(app->Data.DataAge[1], 1.5);
    EXPECT_EQ(app->Data.DataMeasure[2], 85.5);
}

// A text file saved as UTF-16 is refused before the data-type dialog (which would show
// its characters with gaps), with its encoding named; the data shown stay.
TEST_F(FileOpen, AUtf16FileIsRefusedBeforeTheDataTypeDialog)
{
    openFirst();
    QByteArray bytes;
    for (const char c : QByteArray("age height\r\n1.5 80.25\r\n"))
        bytes += QByteArray(1, c) + QByteArray(1, '\0');  // little-endian, no byte-order mark
    messages.script({Answer::Ok});  // overwrite; no data-type dialog is scripted
    fileDialogs.script(write(QStringLiteral("unicode.txt"), bytes));
    main->mnuFileItem[1]->trigger();
    EXPECT_EQ(messages.texts().back(), WideTextRefused(QStringLiteral("UTF-16 LE")));
    expectFirstKept();
}

}  // namespace

namespace {

// File dialogs that fail as a broken desktop might, with an error no step handles.
class FailingFileDialogs : public platform::FileDialogs {
public:
    std::optional<QString> getOpenFileName(const platform::FileDialogRequest&) override
    {
        throw std::runtime_error("the desktop's dialog failed");
    }
    std::optional<QString> getSaveFileName(const platform::FileDialogRequest&) override
    {
        throw std::runtime_error("the desktop's dialog failed");
    }
};

TEST_F(FileOpen, AnErrorInARoadEndsItWithoutAMessageAndLeavesTheDataShown)
{
    openFirst();
    app->Data.DataSaved = 1;  // nothing to ask
    FailingFileDialogs failing;
    Desktop broken{*app, messages, failing, folder, fitFolder, [] {}};
    frmMain other(broken);
    for (const int road : {1, 3, 4}) {  // Open, Save, Save As
        SCOPED_TRACE(road);
        other.mnuFileItem_Click(road);
        EXPECT_TRUE(app->Data.DataOpenPath.isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(messages.entries().empty());
    expectFirstKept();
}

}  // namespace
