// The export through the fitted model: the dialog's step makes the grid, the writer
// evaluates the fitted curves at its ages, and an arithmetic failure of the model keeps
// the old file. The fit is linear between its distinct ages, so every value is known.

#include "model/export_model.h"

#include "data/app_state.h"
#include "data/start_defaults.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Three distinct ages 1, 2, 3 with straight-line curves (edf 2): M 10, 12, 16.
void fitStraightLines(AppState& state)
{
    FitState& fit = state.Fit;
    FitSnapshot& used = fit.FitUsed;
    used.WorkCount = 10;
    used.WorkAgeCount = 3;
    used.WorkAgeMin = 1;
    used.WorkAgeMax = 3;
    used.FitEdf = {0, 2, 2, 2};
    fit.FitEdf = used.FitEdf;
    const auto column = [](double a, double b, double c) { return std::vector<double>{0, a, b, c}; };
    fit.FitAge = column(1, 2, 3);
    fit.FitAgeT = fit.FitAge;
    fit.FitL = column(1, 1, 1);
    fit.FitM = column(10, 12, 16);
    fit.FitS = column(0.1, 0.1, 0.1);
    fit.FitLCurv = fit.FitMCurv = fit.FitSCurv = column(0, 0, 0);
    fit.FitLSe = fit.FitMSe = fit.FitSSe = column(0.01, 0.01, 0.01);
    fit.FitMSlope = fit.FitMVelocity = fit.FitMAccel = column(0, 0, 0);
    fit.FitZ.assign(11, 0.0);
    fit.FitZQuantile.assign(11, 0.0);
    state.Work.WorkCount = 10;
    state.Data.DataNameAge = QStringLiteral("Age");
}

// The export grid: count ages from first in steps of step.
void exportAges(ExpState& exp, double first, double step, std::int16_t count)
{
    exp.ExpAgeFirst = first;
    exp.ExpAgeStep = step;
    exp.ExpStepFirst = 1;
    exp.ExpStepLast = count;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FittedExportModel, StepFromTheDialogThenTheTable)
{
    const ScopedDefaultLocale locale(QStringLiteral("C"));
    const auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    fitStraightLines(*state);
    RecordingMessages messages;
    FittedExportModel model;

    ExportDialog dialog(*state, messages);
    dialog.Form_Load();
    ASSERT_TRUE(dialog.cmdOK_Click(QStringLiteral("1"), QStringLiteral("2"), model));  // step 0.5
    dialog.Form_Unload();
    EXPECT_EQ(state->Exp.ExpStepLast, 5);
    EXPECT_EQ(state->Exp.ExpAddMinRow, 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.ept"));
    ASSERT_TRUE(WriteExportFile(path, *state, model, messages));
    EXPECT_EQ(contents(path), QByteArray("Age\tL\tM\tS\r\n"
                                         "1.00\t 1\t 10\t 0.1\r\n"
                                         "1.50\t 1\t 11\t 0.1\r\n"
                                         "2.00\t 1\t 12\t 0.1\r\n"
                                         "2.50\t 1\t 14\t 0.1\r\n"
                                         "3.00\t 1\t 16\t 0.1\r\n"));
    EXPECT_TRUE(messages.entries().empty());
}

TEST(FittedExportModel, ArithmeticFailureKeepsTheOldFile)
{
    const auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    fitStraightLines(*state);
    // The logarithm of age - 5 on the transformed scale: no value at ages 1 to 3.
    FitSnapshot& used = state->Fit.FitUsed;
    used.FitAgeScale = -1;
    used.FitAgePower = 0;
    used.FitAgeOffset = -5;
    state->Fit.FitAgeScale = -1;
    state->Fit.FitAgePower = 0;
    state->Fit.FitAgeOffset = -5;
    exportAges(state->Exp, 1, 1, 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.ept"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old table");
    }
    RecordingMessages messages;
    FittedExportModel model;
    EXPECT_FALSE(WriteExportFile(path, *state, model, messages));
    EXPECT_EQ(contents(path), QByteArray("old table"));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Error occurred in closing file.")});

    // The same fit on the logarithm of age itself has values everywhere.
    used.FitAgeOffset = 0;
    state->Fit.FitAgeOffset = 0;
    EXPECT_TRUE(WriteExportFile(path, *state, model, messages));
    EXPECT_TRUE(contents(path).startsWith("Age\tL\tM\tS\r\n1.00\t 1\t 10\t 0.1\r\n"));
}

TEST(FittedExportModel, AStandardErrorTheFitCouldNotGiveIsWrittenAsAMark)
{
    // The s.e. of M is missing at the last distinct age: every age whose interpolation
    // uses it has no s.e. of M, the others keep theirs (linear between ages 1 and 2).
    const ScopedDefaultLocale locale(QStringLiteral("C"));
    const auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    fitStraightLines(*state);
    state->Fit.FitMSe = {0, 0.02, 0.04, std::numeric_limits<double>::quiet_NaN()};
    state->Exp.ExpKind = ExportSE;
    exportAges(state->Exp, 1, 0.5, 5);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("se.ept"));
    RecordingMessages messages;
    FittedExportModel model;
    ASSERT_TRUE(WriteExportFile(path, *state, model, messages));
    EXPECT_EQ(contents(path), QByteArray("Age\tse L\tse M\tse S\r\n"
                                         "1.00\t 0.01\t 0.02\t 0.01\r\n"
                                         "1.50\t 0.01\t 0.03\t 0.01\r\n"
                                         "2.00\t 0.01\t#\t 0.01\r\n"
                                         "2.50\t 0.01\t#\t 0.01\r\n"
                                         "3.00\t 0.01\t#\t 0.01\r\n"));
}

TEST(FittedExportModel, ACentileThatCannotBeComputedIsWrittenAsAMarkNeverAsAnother)
{
    // L = 2 with S rising linearly from 0.1 at age 1 to 0.4 at age 3 (0.3 at age 2): the
    // base 1 + 2 S z of the lowest centile (z -2.0001) is not positive from age 2 on,
    // that of z -1.3334 only at age 3. There the file has "#"; every other cell is the
    // centile's own Box-Cox value, not that of a neighbouring centile.
    const ScopedDefaultLocale locale(QStringLiteral("C"));
    const auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    fitStraightLines(*state);
    state->Fit.FitL = {0, 2, 2, 2};
    state->Fit.FitS = {0, 0.1, 0.3, 0.4};
    state->Fit.FitSCurv = {0, 0, 0, 0};
    state->Exp.ExpKind = ExportCentiles;
    exportAges(state->Exp, 1, 0.5, 5);
    const CentState& cent = state->Cent;
    ASSERT_EQ(cent.CentCount, 7);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("centiles.ept"));
    RecordingMessages messages;
    FittedExportModel model;
    ASSERT_TRUE(WriteExportFile(path, *state, model, messages));
    QStringList lines = QString::fromLatin1(contents(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 5);
    const double ages[] = {1.0, 1.5, 2.0, 2.5, 3.0};
    const double m[] = {10.0, 11.0, 12.0, 14.0, 16.0};
    const double s[] = {0.1, 0.2, 0.3, 0.35, 0.4};
    int marks = 0;
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(testing::Message() << "age " << ages[r]);
        const QStringList fields = lines[r + 1].split(u'\t');
        ASSERT_EQ(fields.size(), 1 + 7);
        for (int j = 1; j <= 7; ++j) {
            const double z = cent.CentZ[static_cast<std::size_t>(j)];
            const double base = 1.0 + 2.0 * s[r] * z;
            if (base <= 0.0) {
                EXPECT_EQ(fields[j], QStringLiteral("#")) << "z " << z;
                ++marks;
            } else {
                const double boxCox = m[r] * std::sqrt(base);
                EXPECT_NEAR(fields[j].toDouble(), boxCox, 1e-6 * boxCox) << "z " << z;
            }
        }
    }
    EXPECT_EQ(marks, 3 + 1);  // z -2.0001 at ages 2, 2.5 and 3; z -1.3334 at age 3
}

}  // namespace
