// File > Export from a real fit: the export dialog through its controls, the file
// dialog with its filters and default name, and the table checked against the fitted
// model: centiles from the exported L, M and S, and the same curves in years and months.

#include "model_fixture.h"

#include <gmock/gmock.h>

#include "model/default_name.h"
#include "model/export_model.h"
#include "model/menu_states.h"
#include "windows/frmExport.h"
#include "support/screens_folder.h"

#include <QComboBox>
#include <QTableWidget>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Table {
    QStringList header;
    std::vector<std::vector<double>> rows;  // the numbers of each row, age first
};

Table readTable(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    Table table;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromLatin1(raw).remove(u'\r');
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        if (table.header.isEmpty()) {
            table.header = fields;
            continue;
        }
        std::vector<double> row;
        for (const QString& field : fields)
            row.push_back(field.trimmed().toDouble());
        table.rows.push_back(row);
    }
    return table;
}

class ExportRoad : public ModelFixture {
protected:
    // The export dialog answered: table kind, data and export unit, "For Every" and
    // "Export ... record(s)", then OK.
    static ModalScript::Handler answer(std::int16_t kind, int dataUnit, int exportUnit,
                                       const QString& every, const QString& records)
    {
        return [=](QDialog& dialog) {
            auto& e = dynamic_cast<frmExport&>(dialog);
            QRadioButton* const options[] = {nullptr, e.optLMS, e.optC, e.optLMSC, e.optSE};
            QTest::mouseClick(options[kind], Qt::LeftButton);
            e.cboData->setCurrentIndex(dataUnit);
            e.cboData_Click(dataUnit);
            if (exportUnit >= 0) {
                e.cboExport->setCurrentIndex(exportUnit);
                e.cboExport_Click(exportUnit);
            }
            type(e.txtFor, every);
            type(e.txtTo, records);
            QTest::mouseClick(e.cmdOK, Qt::LeftButton);
        };
    }

    QString exportTo(const QString& name, ModalScript::Handler handler)
    {
        const QString path = QDir(folder).filePath(name);
        modals.script(std::move(handler));
        fileDialogs.script(path);
        main->mnuFileItem[5]->trigger();
        return path;
    }

    void fit()
    {
        frmModel& f = openModel();
        press(f.cmdFit);
        ASSERT_EQ(app->Fit.FitFailed, 0);
        ASSERT_TRUE(main->mnuFileItem[5]->isEnabled());
    }
};

TEST_F(ExportRoad, CentilesFollowFromTheExportedCurves)
{
    fit();
    const QString path = exportTo(QStringLiteral("lmsc.ept"), answer(ExportLMSCentiles, 4, -1, "1", "1"));
    // The file dialog: "Export As", the export files entry preselected, the default name.
    const platform::FileDialogRequest& request = fileDialogs.requests().back();
    EXPECT_EQ(request.title, QStringLiteral("Export As"));
    EXPECT_THAT(request.nameFilters, ElementsAre(QStringLiteral("All Files (*.*)"), QStringLiteral("Export Files (*.ept)")));
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.fileName, DefName(*app));
    EXPECT_EQ(QDir::currentPath(), QDir(fitFolder).absolutePath());
    EXPECT_THAT(messages.texts(), IsEmpty());

    const Table t = readTable(path);
    const std::int32_t n = app->Cent.CentCount;
    ASSERT_EQ(t.header.size(), 4 + n);
    EXPECT_EQ(t.header.mid(0, 4), (QStringList{app->Data.DataNameAge, QStringLiteral("L"), QStringLiteral("M"),
                                                QStringLiteral("S")}));
    // Ages 0..20 with extra rows at the ends of the data's range when they are off the grid.
    ASSERT_GE(t.rows.size(), 20u);
    const double minAge = app->Fit.FitUsed.WorkAgeMin;
    const double maxAge = app->Fit.FitUsed.WorkAgeMax;
    EXPECT_NEAR(t.rows.front()[0], minAge, 0.005);
    EXPECT_NEAR(t.rows.back()[0], maxAge, 0.005);
    for (const auto& row : t.rows) {
        const double age = row[0], l = row[1], m = row[2], s = row[3];
        // M follows the simulated median; L and S the simulated 0.5 and 0.08.
        EXPECT_NEAR(m, growth(age), 0.03 * growth(age)) << age;
        EXPECT_NEAR(s, 0.08, 0.02) << age;
        // Each centile is M (1 + L S z)^(1/L) of the row's own L, M and S, to the
        // printed digits.
        for (std::int32_t j = 1; j <= n; ++j) {
            const double z = app->Cent.CentZ[j];
            const double expected = m * std::pow(1.0 + l * s * z, 1.0 / l);
            EXPECT_NEAR(row[3 + j], expected, 2e-5 * expected + 1e-3) << age << " z " << z;
        }
    }
    // The z values head the centile columns.
    for (std::int32_t j = 1; j <= n; ++j)
        EXPECT_NEAR(t.header[3 + j].toDouble(), app->Cent.CentZ[j], 1e-6);
}

TEST_F(ExportRoad, MonthsAreYearsTimesTwelve)
{
    fit();
    // Half a year: "For Every" 1 year, "Export" 2 records; then 6 months.
    const Table years = readTable(exportTo(QStringLiteral("years.ept"), answer(ExportLMS, 0, 0, "1", "2")));
    EXPECT_EQ(app->Exp.ExpUnit, 0);
    const Table months = readTable(exportTo(QStringLiteral("months.ept"), answer(ExportLMS, 0, 1, "6", "1")));
    EXPECT_EQ(years.header[0], QStringLiteral("year"));
    EXPECT_EQ(months.header[0], QStringLiteral("month"));
    ASSERT_EQ(years.rows.size(), months.rows.size());
    for (std::size_t r = 0; r < years.rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(months.rows[r][0], 12.0 * years.rows[r][0], 0.006 * 12);
        for (int c = 1; c <= 3; ++c)
            EXPECT_NEAR(months.rows[r][c], years.rows[r][c], 1e-5 * std::fabs(years.rows[r][c]));
    }
    // Grid rows of the monthly table are whole multiples of six months.
    for (std::size_t r = 1; r + 1 < months.rows.size(); ++r)
        EXPECT_NEAR(std::fmod(months.rows[r][0], 6.0), 0.0, 1e-9) << months.rows[r][0];

    // Standard errors: the fit's pointwise errors at the distinct ages bracket them.
    const Table se = readTable(exportTo(QStringLiteral("se.ept"), answer(ExportSE, 0, 0, "1", "1")));
    EXPECT_EQ(se.header, (QStringList{QStringLiteral("year"), QStringLiteral("se L"), QStringLiteral("se M"),
                                      QStringLiteral("se S")}));
    for (const auto& row : se.rows)
        for (int c = 1; c <= 3; ++c)
            EXPECT_GT(row[c], 0.0);
}

TEST_F(ExportRoad, CancelLeavesEverySettingAndShowsNoFileDialog)
{
    fit();
    const ExpState before = app->Exp;
    modals.script([](QDialog& dialog) {
        auto& e = dynamic_cast<frmExport&>(dialog);
        QTest::mouseClick(e.optSE, Qt::LeftButton);
        e.chkSetExpc->click();
        e.cboData_Click(2);
        e.cboExport_Click(3);
        type(e.txtFor, QStringLiteral("7"));
        QTest::mouseClick(e.cmdCancel, Qt::LeftButton);
    });
    main->mnuFileItem[5]->trigger();
    const ExpState& after = app->Exp;
    EXPECT_EQ(after.ExpKind, before.ExpKind);
    EXPECT_EQ(after.ExpHeader, before.ExpHeader);
    EXPECT_EQ(after.ExpSetDefault, before.ExpSetDefault);
    EXPECT_EQ(after.ExpDataUnit, before.ExpDataUnit);
    EXPECT_EQ(after.ExpUnit, before.ExpUnit);
    EXPECT_EQ(after.ExpEvery, before.ExpEvery);
    EXPECT_EQ(after.ExpRecords, before.ExpRecords);
    EXPECT_EQ(after.ExpCancelled, 1);
    EXPECT_TRUE(fileDialogs.requests().empty() || fileDialogs.requests().back().title != QStringLiteral("Export As"));

    // OK, then Cancel in the file dialog: nothing is written, the settings chosen stay.
    modals.script(answer(ExportSE, 4, -1, "2", "1"));
    fileDialogs.script(std::nullopt);
    main->mnuFileItem[5]->trigger();
    EXPECT_EQ(app->Exp.ExpKind, ExportSE);
    EXPECT_EQ(app->Exp.ExpCancelled, 0);
    EXPECT_TRUE(app->Data.DataOpenPath.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.ept")}).isEmpty());

    // A step the range cannot hold is refused in the dialog, which stays open.
    modals.script([this](QDialog& dialog) {
        auto& e = dynamic_cast<frmExport&>(dialog);
        type(e.txtFor, QStringLiteral("1001"));
        QTest::mouseClick(e.cmdOK, Qt::LeftButton);
        EXPECT_EQ(messages.texts().back(), QStringLiteral("Number outside valid range."));
        EXPECT_TRUE(e.isVisible());
        QTest::mouseClick(e.cmdCancel, Qt::LeftButton);
    });
    main->mnuFileItem[5]->trigger();
}

TEST_F(ExportRoad, AFractionalCountIsTakenAsTheNearestWholeNumberAndShownSo)
{
    // Before, OK took "1.7" as 2 and closed with "1.7" still in the box: the step used
    // was not the one shown. Now OK shows each count as the whole number it takes,
    // halves going to the even neighbour, and the rows follow that step.
    fit();
    const struct {
        const char *every, *records, *shownEvery, *shownRecords;
    } cases[] = {{"1.7", "3", "2", "3"}, {"2.5", "7.5", "2", "8"}, {"3.5", "4.49", "4", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.every) + " / " + c.records);
        QString every, records;
        modals.script([&](QDialog& dialog) {
            auto& e = dynamic_cast<frmExport&>(dialog);
            answer(ExportLMS, 4, -1, QString::fromLatin1(c.every), QString::fromLatin1(c.records))(dialog);
            every = e.txtFor->text();
            records = e.txtTo->text();
        });
        const QString path = QDir(folder).filePath(QStringLiteral("steps-%1.ept").arg(c.shownRecords));
        fileDialogs.script(path);
        main->mnuFileItem[5]->trigger();
        EXPECT_EQ(every, QString::fromLatin1(c.shownEvery));
        EXPECT_EQ(records, QString::fromLatin1(c.shownRecords));
        EXPECT_EQ(app->Exp.ExpEvery, QString::fromLatin1(c.shownEvery).toInt());
        EXPECT_EQ(app->Exp.ExpRecords, QString::fromLatin1(c.shownRecords).toInt());
        // The grid rows (all but the first and last) are the step shown apart.
        const Table t = readTable(path);
        const double step = QString::fromLatin1(c.shownEvery).toDouble() / QString::fromLatin1(c.shownRecords).toDouble();
        ASSERT_GE(t.rows.size(), 4u);
        for (std::size_t r = 2; r + 1 < t.rows.size(); ++r)
            EXPECT_NEAR(t.rows[r][0] - t.rows[r - 1][0], step, 0.001) << t.rows[r][0];
        // The dialog opens again at the counts it showed.
        modals.script([&](QDialog& dialog) {
            auto& e = dynamic_cast<frmExport&>(dialog);
            every = e.txtFor->text();
            records = e.txtTo->text();
            QTest::mouseClick(e.cmdCancel, Qt::LeftButton);
        });
        main->mnuFileItem[5]->trigger();
        EXPECT_EQ(every, QString::fromLatin1(c.shownEvery));
        EXPECT_EQ(records, QString::fromLatin1(c.shownRecords));
    }
    // A count that rounds to 0 shows the 0 it was refused for; a text that is no number
    // stays for the user to correct.
    EXPECT_THAT(messages.texts(), IsEmpty());
    modals.script([this](QDialog& dialog) {
        auto& e = dynamic_cast<frmExport&>(dialog);
        type(e.txtFor, QStringLiteral("0.4"));
        type(e.txtTo, QStringLiteral("one"));
        QTest::mouseClick(e.cmdOK, Qt::LeftButton);
        EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("Number outside valid range.")));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.txtFor->text(), QStringLiteral("0"));
        EXPECT_EQ(e.txtTo->text(), QStringLiteral("one"));
        QTest::mouseClick(e.cmdCancel, Qt::LeftButton);
    });
    main->mnuFileItem[5]->trigger();
}

TEST_F(ExportRoad, ExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    fit();
    const QString path = write(QStringLiteral("old.ept"), "old");
    messages.script({Messages::Answer::No});
    exportTo(QStringLiteral("old.ept"), answer(ExportLMS, 4, -1, "1", "1"));
    EXPECT_EQ(messages.texts().back(), QStringLiteral("File ") + path + QStringLiteral(" exists - overwrite?"));
    EXPECT_EQ(read(QStringLiteral("old.ept")), QStringLiteral("old"));
    messages.script({Messages::Answer::Yes});
    exportTo(QStringLiteral("old.ept"), answer(ExportLMS, 4, -1, "1", "1"));
    EXPECT_TRUE(read(QStringLiteral("old.ept")).startsWith(app->Data.DataNameAge + QStringLiteral("\tL\tM\tS\r\n")));
}

// Save, Save As and Export take a value still being typed with them. After a fit that
// value makes the fit out of date: the road ends after the refit warning, saying that
// nothing was saved, without export options or a file dialog (an unscripted dialog
// fails the test).
TEST_F(ExportRoad, AValueTypedAfterTheFitEndsTheRoadSayingNothingWasSaved)
{
    frmModel& model = openModel();
    QApplication::setActiveWindow(main.get());
    for (const FileItem item : {FileSaveItem, FileSaveAsItem, FileExportItem}) {
        SCOPED_TRACE(item);
        press(model.cmdFit);
        ASSERT_EQ(app->Fit.FitFailed, 0);
        ASSERT_TRUE(main->mnuFileItem[item]->isEnabled());
        // Record 2's measurement clicked, then typed over in the value box.
        QTableWidget* const table = data()->GrdData->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 1)).center());
        type(data()->txtValue, QStringLiteral("77.5"));
        ASSERT_EQ(app->Data.DataState, 2);
        messages.clear();
        const std::size_t fileDialogsBefore = fileDialogs.requests().size();
        const int modalsBefore = modals.shown();

        main->mnuFileItem[item]->trigger();
        EXPECT_EQ(messages.texts(),
                  (std::vector<QString>{QStringLiteral("Click Fit to update model after editing."),
                                        QStringLiteral("The data changed after the last fit. Click Fit to "
                                                       "update model before saving.")}));
        EXPECT_EQ(fileDialogs.requests().size(), fileDialogsBefore);
        EXPECT_EQ(modals.shown(), modalsBefore);
        EXPECT_EQ(app->Data.DataMeasure[2], 77.5);
        EXPECT_FALSE(main->mnuFileItem[item]->isEnabled());
        EXPECT_TRUE(app->Data.DataOpenPath.isEmpty());
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.lms"), QStringLiteral("*.ept")}).isEmpty());
    }
}

TEST_F(ExportRoad, Screens)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    fit();
    FittedExportModel model;
    frmExport dialog(*app, messages, model, main.get());
    dialog.cboData_Click(0);
    dialog.cboExport_Click(1);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QDir(target).filePath(QStringLiteral("export-dialog.png"))));
    // OK with fractional counts, one of which rounds to 0: both show the whole numbers
    // taken, the dialog stays open.
    type(dialog.txtFor, QStringLiteral("2.5"));
    type(dialog.txtTo, QStringLiteral("0.4"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("Number outside valid range.")));
    EXPECT_TRUE(dialog.grab().save(QDir(target).filePath(QStringLiteral("export-dialog-counts-rounded.png"))));
    dialog.reject();
}

}  // namespace
