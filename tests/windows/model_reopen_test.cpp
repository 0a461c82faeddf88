// A model saved in a System File reopens as the same model: typed into the model dialog
// and fitted, saved, opened again (which refits it), the dialog shows the edfs that were
// typed, the refit aims at them and comes to the same deviance, and saving and opening
// it again and again moves nothing. Files of earlier versions still open at what they
// hold. Real fits of a simulated data set, through the real menus and dialogs.

#include "model_fixture.h"

#include <QLabel>

namespace {

using Answer = Messages::Answer;

class ModelReopen : public ModelFixture {
protected:
    // The P.Deviance of the standing fit, -2 x its penalised log-likelihood, to every
    // digit (the history line rounds it to one decimal), less a constant of the data:
    // the library leaves out of its log-likelihood what no model changes.
    double pDeviance() const { return -2.0 * app->Fit.FitResult[5]; }

    frmModel& dialog() const
    {
        frmModel* const model = main->modelDialog();
        EXPECT_NE(model, nullptr);
        return *model;
    }

    // File > Open of a System File, which refits its model; records not saved are let go.
    void openSystemFile(const QString& path)
    {
        if (app->Data.DataSaved == 0 && app->Data.DataRowCount > 0)
            messages.script({Answer::Ok});  // "Overwrite existing data?"
        fileDialogs.script(path);
        main->mnuFileItem[1]->trigger();
        for (const auto& e : messages.entries())
            if (!e.question)
                ADD_FAILURE() << e.text.toStdString();
        messages.clear();
    }

    // M's edf typed and fitted, and the model saved by Save As as a System File at
    // path; the fit's P.Deviance. With a power, the age is transformed by that power
    // and offset, typed into their boxes.
    double fitAndSaveAs(const QString& typed, const QString& path, const char* power = nullptr,
                        const char* offset = nullptr)
    {
        frmModel& f = dialog();
        if (power != nullptr) {
            f.optPower->click();
            type(f.txtPower, QString::fromLatin1(power));
            type(f.txtOffset, QString::fromLatin1(offset));
        }
        type(f.txtEdf[M], typed);
        press(f.cmdFit);
        EXPECT_EQ(app->Fit.FitFailed, 0);
        const double fitted = pDeviance();
        QFile::remove(path);
        fileDialogs.script(path, 0);
        main->mnuFileItem[4]->trigger();
        EXPECT_TRUE(QFile::exists(path));
        return fitted;
    }

    // The ninth line of a System File, the edf line, replaced. The seven lines of the
    // description end in a bare CR: the edf line is the third that ends in LF.
    void rewriteEdfLine(const QString& from, const QString& to, const QByteArray& edfLine) const
    {
        QFile in(from);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = in.readAll().split('\n');
        ASSERT_GT(lines.size(), 3);
        ASSERT_EQ(lines[2].count('\t'), 2);
        lines[2] = edfLine + "\r";
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines.join('\n'));
    }

    // The model dialog and the fit after opening: M shows `shown`, is labelled
    // `caption`, the fit aimed at `aimed` and came to the deviance `deviance`. The
    // deviances of fits at the same edfs agree to far better than 0.1; a spline of 2.04
    // refitted as the straight line 2 lies 10 above.
    void expectReopened(const QString& shown, const QString& caption, double aimed, double deviance)
    {
        frmModel& f = dialog();
        EXPECT_EQ(f.txtEdf[M]->text().toStdString(), shown.toStdString());
        EXPECT_EQ(f.lblClass[M]->text().toStdString(), caption.toStdString());
        EXPECT_EQ(f.txtEdf[M]->cursorPosition(), 0);  // a long edf shows its first digits
        EXPECT_EQ(app->Fit.FitEdfAimed[M], aimed);
        EXPECT_EQ(app->Fit.FitFailed, 0);
        EXPECT_NEAR(pDeviance(), deviance, 0.1);
    }

    // The age scale after opening: transformed by the power and offset typed, which the
    // boxes show and the fit took, each to every digit; or the original age.
    void expectAgeScale(const char* power, const char* offset)
    {
        frmModel& f = dialog();
        if (power == nullptr) {
            EXPECT_EQ(app->Fit.FitAgeScale, 0.0);
            return;
        }
        EXPECT_TRUE(f.optPower->isChecked());
        EXPECT_EQ(app->Fit.FitAgeScale, -1.0);
        EXPECT_EQ(f.txtPower->text().toStdString(), power);
        EXPECT_EQ(f.txtOffset->text().toStdString(), offset);
        EXPECT_EQ(app->Fit.FitAgePower, QString::fromLatin1(power).toDouble());
        EXPECT_EQ(app->Fit.FitAgeOffset, QString::fromLatin1(offset).toDouble());
    }
};

TEST_F(ModelReopen, ASavedModelReopensAtTheEdfsTypedThroughThreeSavesAndOpens)
{
    const struct {
        const char* typed;
        double edf;
        const char* caption;
        const char* power = nullptr;  // transformed age
        const char* offset = nullptr;
    } cases[] = {
        {"2.04", 2.04, "Spline"},    // shown as 2, a straight line, before
        {"2.001", 2.001, "Spline"},  // written with the digits it reached, shown as 2
        {"3.456", 3.456, "Spline"},  // written 3.46, shown 3.5
        {"5", 5.0, "Spline"},        // reached 4.9x: reopened at that, it drifts
        // Written 0.33 and 0.13 before, and so refitted.
        {"3.05", 3.05, "Spline", "0.333", "0.125"},
    };
    openModel(728);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString path = QDir(folder).filePath(QStringLiteral("model.lms"));
        const double fitted = fitAndSaveAs(QString::fromLatin1(c.typed), path, c.power, c.offset);
        // The fit reaches an edf near the one typed but not the very one: a file that
        // kept the reached edf would reopen at another model each time.
        const double reached = app->Fit.FitEdf[M];
        EXPECT_NE(reached, c.edf);
        EXPECT_NEAR(reached, c.edf, 0.1);
        for (int cycle = 1; cycle <= 3; ++cycle) {
            SCOPED_TRACE(cycle);
            openSystemFile(path);
            expectReopened(QString::fromLatin1(c.typed), QString::fromLatin1(c.caption), c.edf, fitted);
            expectAgeScale(c.power, c.offset);
            main->mnuFileItem[3]->trigger();  // Save, back into the file opened
            ASSERT_TRUE(messages.entries().empty()) << messages.texts().front().toStdString();
        }
        // The next Fit, pressed as it stands, aims at the same model.
        press(dialog().cmdFit);
        expectReopened(QString::fromLatin1(c.typed), QString::fromLatin1(c.caption), c.edf, fitted);
        expectAgeScale(c.power, c.offset);
    }
}

TEST_F(ModelReopen, FilesOfEarlierVersionsOpenAtTheEdfsTheyHold)
{
    openModel(728);
    // Each file's refit is held against a fit typed at the edfs the file holds.
    const struct {
        const char* name;
        QByteArray edfLine;  // L, M, S as the earlier writers wrote them
        const char* shown;
        double edf;
    } cases[] = {
        {"one decimal", "3.0\t3.5\t3.0", "3.5", 3.5},
        {"two decimals", "3.0\t3.46\t3.0", "3.46", 3.46},
        {"every digit", "3.0\t2.0004080493859027\t3.0", "2.0004080493859027", 2.0004080493859027},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString saved = QDir(folder).filePath(QStringLiteral("saved.lms"));
        const double fitted = fitAndSaveAs(QString::fromLatin1(c.shown), saved);
        const QString old = QDir(folder).filePath(QStringLiteral("old.lms"));
        rewriteEdfLine(saved, old, c.edfLine);
        openSystemFile(old);
        expectReopened(QString::fromLatin1(c.shown), QStringLiteral("Spline"), c.edf, fitted);
        EXPECT_EQ(app->Fit.FitEdfAimed[L], 3.0);
        EXPECT_EQ(app->Fit.FitEdfAimed[S], 3.0);
    }
}

TEST_F(ModelReopen, AFilesEdfBetweenTheWholeNumbersOfItsClassOpensAsTheDialogTakesIt)
{
    // 1e-320 opened without a word and fitted M with no smoothing at all; 0.5 did so
    // and then emptied the box with two messages.
    openModel(728);
    const QString saved = QDir(folder).filePath(QStringLiteral("saved.lms"));
    fitAndSaveAs(QStringLiteral("3"), saved);
    const double storedM = app->Fit.FitM[1];
    const struct {
        QByteArray edfLine;
        const char* shown;
        const char* caption;
        double edf;
    } cases[] = {
        {"3.0\t1e-320\t3.0", "0", "Fixed at", 0.0},
        {"3.0\t0.5\t3.0", "0", "Fixed at", 0.0},
        {"3.0\t1.5\t3.0", "1", "Constant", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edfLine.toStdString());
        const QString old = QDir(folder).filePath(QStringLiteral("edited.lms"));
        rewriteEdfLine(saved, old, c.edfLine);
        openSystemFile(old);  // fails on any message
        frmModel& f = dialog();
        EXPECT_EQ(f.txtEdf[M]->text().toStdString(), c.shown);
        EXPECT_EQ(f.lblClass[M]->text().toStdString(), c.caption);
        EXPECT_EQ(app->Fit.FitEdfAimed[M], c.edf);
        EXPECT_EQ(app->Fit.FitFailed, 0);
        if (c.edf == 0.0) {
            // Held at the median the file stores at the first age, and fitted so.
            EXPECT_NEAR(app->Fit.FitFixed[M], storedM, 1e-6 * storedM);
            EXPECT_EQ(f.txtFixed[M]->cursorPosition(), 0);  // the value shows its start
            EXPECT_EQ(app->Fit.FitEdf[M], 0.0);
        }
    }
}

}  // namespace
