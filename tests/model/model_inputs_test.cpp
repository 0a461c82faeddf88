// The model dialog's inputs as the fit sees them: the edf checks and their normalising,
// the smoothing parameter carried between edfs, the loop limits and the loop's criterion
// column, the power check, the default file name and the monitor's refit and printing.

#include "model/age_power.h"
#include "model/default_name.h"
#include "model/fit_run.h"
#include "model/model_history.h"
#include "model/model_inputs.h"

#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The dialog's rows as plain values.
class FakeBoxes : public ModelInputBoxes {
public:
    struct Row {
        QString edf, fixed, caption;
        bool fixedEnabled = false;
    };
    std::array<Row, 4> row;
    bool valueShown = false;
    int focused = 0;
    int rewrites = 0;

    QString edfText(Curve k) const override { return row[k].edf; }
    void rewriteEdf(Curve k, const QString& text) override { row[k].edf = text; ++rewrites; }
    QString fixedText(Curve k) const override { return row[k].fixed; }
    void setFixedText(Curve k, const QString& text) override { row[k].fixed = text; }
    bool fixedEnabled(Curve k) const override { return row[k].fixedEnabled; }
    void setFixedEnabled(Curve k, bool enabled) override { row[k].fixedEnabled = enabled; }
    void setCaption(Curve k, const QString& caption) override { row[k].caption = caption; }
    void setValueShown(bool shown) override { valueShown = shown; }
    void focusFixed(Curve k) override { focused = k; }
};

class ModelInputs : public testing::Test {
protected:
    ModelInputs()
    {
        for (const Curve k : {L, M, S}) {
            fit.FitEdf[k] = k == M ? 5.0 : 3.0;
            boxes.row[k].edf = k == M ? QStringLiteral("5") : QStringLiteral("3");
        }
        fit.FitEditedL = fit.FitEditedM = fit.FitEditedS = 1;
        fit.FitRecheckL = fit.FitRecheckM = fit.FitRecheckS = 1;
        fit.FitAlpha = {0.0, 10.0, 20.0, 30.0};
    }

    // The two checks the Fit button makes, stopping at the first refusal.
    std::int16_t check(std::int32_t ng = 50)
    {
        std::int16_t cancel = 0;
        CheckLMStxt(boxes, fit, messages, cancel);
        if (cancel == 0)
            CheckLMSedf(boxes, fit, ng, messages, cancel);
        return cancel;
    }

    ScopedDefaultLocale locale{QStringLiteral("C")};
    FakeBoxes boxes;
    FitState fit;
    RecordingMessages messages;
};

TEST_F(ModelInputs, TypedEdfsAreNormalisedAndCarriedIntoTheFit)
{
    const struct {
        const char* edf;
        const char* fixed;
        bool fixedEnabled;
        const char* shownEdf;
        const char* shownFixed;
        double fitEdf;
        double fitFixed;
    } cases[] = {
        {"1.5", "", false, "1", "", 1.0, 1.0},     // a constant
        {"0.3", "", false, "0", "1", 0.0, 1.0},    // held, at 1 when no value was typed
        {"0", "-2", true, "0", "-2", 0.0, -2.0},   // L may be held at a negative value
        {"4.25", "", false, "4.25", "", 4.25, 1.0},
        {"2", "7", true, "2", "", 2.0, 1.0},       // a line empties a fixed box left shown
        // Decided in double precision, as the fit decides: in single precision the first
        // was 0 and reached the fit unsmoothed, the second 2 and reached it as 1.99999999.
        {"1e-320", "", false, "0", "1", 0.0, 1.0},
        {"1.99999999", "", false, "1", "", 1.0, 1.0},
        {"2.00000001", "", false, "2.00000001", "", 2.00000001, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edf);
        fit.FitFixed[L] = 1.0;
        fit.FitEditedL = fit.FitRecheckL = 1;
        fit.FitRestart = 1;
        boxes.row[L] = {QString::fromLatin1(c.edf), QString::fromLatin1(c.fixed), {}, c.fixedEnabled};
        EXPECT_EQ(check(), 0);
        EXPECT_EQ(boxes.row[L].edf, QString::fromLatin1(c.shownEdf));
        EXPECT_EQ(boxes.row[L].fixed, QString::fromLatin1(c.shownFixed));
        EXPECT_EQ(fit.FitEdf[L], c.fitEdf);
        EXPECT_EQ(fit.FitFixed[L], c.fitFixed);
        EXPECT_EQ(fit.FitEditedL, 0);
        EXPECT_EQ(fit.FitRecheckL, 0);
    }
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(ModelInputs, RefusedInputsNameTheCurveAndStopTheFit)
{
    const struct {
        Curve k;
        const char* edf;
        const char* fixed;
        bool fixedEnabled;
        const char* message;
    } cases[] = {
        {L, "", "", false, "edf for L must be numeric."},
        {M, "abc", "", false, "edf for M must be numeric."},
        {S, "-1", "", false, "edf for S must be non-negative."},
        {M, "0", "", false, "M must be positive."},       // held with no value
        {S, "0", "-1", true, "S must be positive."},
        {S, "0", "x", true, "S must be numeric."},
        {L, "0", "x", true, "L must be numeric."},
        {M, "60", "", false, "edf is out of range. Try small edf."},  // above 50 distinct ages
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ModelInputs::SetUp();
        FakeBoxes fresh;
        fresh.row[L].edf = QStringLiteral("3");
        fresh.row[M].edf = QStringLiteral("5");
        fresh.row[S].edf = QStringLiteral("3");
        fresh.row[c.k] = {QString::fromLatin1(c.edf), QString::fromLatin1(c.fixed), {}, c.fixedEnabled};
        boxes = fresh;
        fit.FitEditedL = fit.FitEditedM = fit.FitEditedS = 1;
        fit.FitRecheckL = fit.FitRecheckM = fit.FitRecheckS = 1;
        RecordingMessages recorder;
        std::int16_t cancel = 0;
        CheckLMStxt(boxes, fit, recorder, cancel);
        if (cancel == 0)
            CheckLMSedf(boxes, fit, 50, recorder, cancel);
        EXPECT_EQ(cancel, 1);
        ASSERT_EQ(recorder.texts().size(), 1u);
        EXPECT_EQ(recorder.texts()[0], QString::fromLatin1(c.message));
        EXPECT_EQ(recorder.entries()[0].title, QStringLiteral("LMStavoli"));
    }
}

TEST_F(ModelInputs, AnEdfEqualToTheDistinctAgesPassesOneMoreIsRefused)
{
    boxes.row[M].edf = QStringLiteral("50");
    EXPECT_EQ(check(50), 0);
    fit.FitRecheckM = 1;
    boxes.row[M].edf = QStringLiteral("51");
    EXPECT_EQ(check(50), 1);
    EXPECT_EQ(fit.FitEdf[M], 51.0);  // stored before the range test, as the dialog shows it
}

TEST_F(ModelInputs, AHeldCurveWithAnEmptyValueIsLabelledAndAskedFor)
{
    boxes.row[L].edf = QStringLiteral("0");
    LabelCurve(boxes, L, LabelMode::Typed, fit, messages);
    EXPECT_EQ(boxes.row[L].caption, QStringLiteral("Fixed at"));
    EXPECT_TRUE(boxes.row[L].fixedEnabled);
    EXPECT_EQ(boxes.row[L].fixed, QStringLiteral("1"));
    EXPECT_TRUE(boxes.valueShown);

    boxes.row[M].edf = QStringLiteral("0");
    LabelCurve(boxes, M, LabelMode::Typed, fit, messages);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("M must be positive.")});
    EXPECT_EQ(boxes.focused, M);

    // Back to a spline: the box empties and the heading goes once no curve is held.
    boxes.row[L].edf = QStringLiteral("3");
    boxes.row[M].edf = QStringLiteral("2");
    LabelCurve(boxes, L, LabelMode::Typed, fit, messages);
    LabelCurve(boxes, M, LabelMode::Typed, fit, messages);
    EXPECT_EQ(boxes.row[L].caption, QStringLiteral("Spline"));
    EXPECT_EQ(boxes.row[M].caption, QStringLiteral("Linear"));
    EXPECT_FALSE(boxes.row[L].fixedEnabled);
    EXPECT_TRUE(boxes.row[L].fixed.isEmpty());
    EXPECT_FALSE(boxes.valueShown);

    // At load a held curve shows its stored value, without a message.
    fit.FitFixed[S] = 0.125;
    boxes.row[S].edf = QStringLiteral("0");
    LabelCurve(boxes, S, LabelMode::AtLoad, fit, messages);
    EXPECT_EQ(boxes.row[S].fixed, QStringLiteral("0.125"));
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(ModelInputs, TheCaptionNamesTheCurveTheFitMakesOfTheBox)
{
    // The caption reads the box as Fit reads it, in double precision and in the user's
    // locale: a text Fit refuses as no number has no class.
    const struct {
        const char* locale;
        const char* edf;
        const char* caption;
        std::int16_t cancel;  // Fit refuses the box
        double fitEdf;
    } cases[] = {
        {"C", "2", "Linear", 0, 2.0},
        {"C", "2.00000001", "Spline", 0, 2.00000001},  // "Linear" in single precision
        {"C", "1.99999999", "Constant", 0, 1.0},
        {"C", "1e-320", "Fixed at", 0, 0.0},
        {"de_DE", "2,0", "Linear", 0, 2.0},
        {"de_DE", "2.0", "", 1, 0.0},  // "Linear" before, while Fit said it was no number
        {"de_DE", "2.", "", 1, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.edf);
        const ScopedDefaultLocale locale(QString::fromLatin1(c.locale));
        messages = RecordingMessages();
        fit.FitEditedL = fit.FitRecheckL = 1;
        fit.FitEdf[L] = 0.0;
        boxes.row[L] = {QStringLiteral("5"), {}, QStringLiteral("Spline"), false};
        boxes.row[L].edf = QString::fromLatin1(c.edf);
        LabelCurve(boxes, L, LabelMode::Typed, fit, messages);
        EXPECT_EQ(boxes.row[L].caption.toStdString(), c.caption);
        EXPECT_EQ(check(), c.cancel);
        if (c.cancel == 1)
            EXPECT_EQ(messages.texts().back(), QStringLiteral("edf for L must be numeric."));
        else
            EXPECT_EQ(fit.FitEdf[L], c.fitEdf);
    }
}

// A working data set as the fresh smoothing parameters see it: its age and measurement
// ranges, its size and its weights (every one 1).
WorkState workRanges()
{
    WorkState work;
    work.WorkAgeMin = 0.5;
    work.WorkAgeMax = 18.0;
    work.WorkMeasureMin = 60.0;
    work.WorkMeasureMax = 190.0;
    work.WorkCount = 700;
    std::fill(work.WorkWeight.begin() + 1, work.WorkWeight.begin() + 701, 1.0);
    return work;
}

TEST_F(ModelInputs, TheSmoothingParameterFollowsTheEdf)
{
    // What reaches the fit after the loop carries a curve from one edf to the next.
    // Started afresh, every curve takes the fresh parameter of the data, the straight
    // line too (the library fits it as the line whatever its parameter); with the
    // parameters given, the carried ones
    // go to the fit: (old / new)^5, onto and off the line alike (factors by hand).
    const WorkState work = workRanges();
    FitState freshFit;
    InitAlpha(freshFit, work);
    const double fresh = freshFit.FitAlpha[L];
    ASSERT_GT(fresh, 0.0);
    // The fresh parameters weigh against the log-likelihood alike on any scale of the
    // weights: weights of 2500 give parameters 2500 times as large.
    WorkState heavy = work;
    std::fill(heavy.WorkWeight.begin() + 1, heavy.WorkWeight.begin() + 701, 2500.0);
    FitState heavyFit;
    InitAlpha(heavyFit, heavy);
    for (const Curve k : {L, M, S})
        EXPECT_NEAR(heavyFit.FitAlpha[k], 2500.0 * freshFit.FitAlpha[k], 1e-12 * heavyFit.FitAlpha[k]) << k;
    const struct {
        double old, next, given;
    } cases[] = {
        {3.02, 4.0, std::pow(3.02, 5) / std::pow(4.0, 5)},
        {2.9, 2.0, std::pow(2.9, 5) / 32.0},
        {2.0, 3.0, 32.0 / 243.0},
        {1.0, 3.0, 1.0 / 243.0},  // from a constant: the parameter kept its scaled-out form
        {1.0, 2.0, 1.0 / 32.0},
    };
    for (const auto& c : cases) {
        for (const std::int32_t given : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.old << " to " << c.next << ", given " << given);
            FitState f;
            f.FitAlphaGiven = given;
            f.FitEdf[L] = c.old;
            f.FitAlpha[L] = 7.0;
            updateAlpha(f, {0, static_cast<std::int16_t>(c.next), 5, 3});
            StartModelAfresh(f, work);
            EXPECT_EQ(f.FitEdf[L], c.next);
            EXPECT_EQ(f.FitRestart, 1);
            if (given == 1) {
                EXPECT_NEAR(f.FitAlpha[L] / 7.0, c.given, 1e-12 * c.given);
            } else {
                EXPECT_EQ(f.FitAlpha[L], fresh);
            }
        }
    }
}

TEST_F(ModelInputs, AfterAFailedRunTheNextRunIsFittedAtItsOwnTriple)
{
    // A failed run asks for new starting curves: the next run's triple goes to the fit
    // as it is, with the fresh parameters of the data (M at 2 as well).
    const WorkState work = workRanges();
    fit.FitRestart = 1;
    fit.FitEdf = {0.0, 3.1, 5.2, 2.9};
    updateAlpha(fit, {0, 1, 2, 0});
    StartModelAfresh(fit, work);
    EXPECT_EQ(fit.FitEdf, (std::array<double, 4>{0.0, 1.0, 2.0, 0.0}));
    FitState fresh;
    InitAlpha(fresh, work);
    EXPECT_EQ(fit.FitAlpha[L], fresh.FitAlpha[L]);
    EXPECT_EQ(fit.FitAlpha[M], fresh.FitAlpha[M]);
    EXPECT_EQ(fit.FitAlpha[S], fresh.FitAlpha[S]);
}

TEST_F(ModelInputs, LoopLimitsStartAtTheEdfRoundedUp)
{
    const struct {
        const char* edf;
        std::int32_t minimum;
    } cases[] = {{"3", 3}, {"3.6", 4}, {"1.5", 1}, {"0.5", 0}, {"", 0}, {"x", 0}, {"2", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(LoopLimitMinimum(QString::fromLatin1(c.edf)), c.minimum) << c.edf;
}

TEST_F(ModelInputs, LoopLimitsAreWholeNumbersFromTheFirstEdfUpToTheDistinctAges)
{
    fit.FitLoopMode = 1;
    fit.FitEdf = {0.0, 3.6, 5.0, 3.0};
    const auto run = [&](const char* l, const char* m, const char* s) {
        RecordingMessages recorder;
        std::int16_t cancel = 0;
        CheckLOOPedf({QString(), QString::fromLatin1(l), QString::fromLatin1(m), QString::fromLatin1(s)},
                     fit, 40, recorder, cancel);
        return std::pair(cancel, recorder.texts().empty() ? QString() : recorder.texts()[0]);
    };
    EXPECT_EQ(run("4", "5", "3").first, 0);
    EXPECT_EQ(fit.FitLoopLFrom, 3);  // the first run is recorded as L = 3
    EXPECT_EQ(fit.FitLoopLTo, 4);
    EXPECT_EQ(run("4", "40", "3").first, 0);
    EXPECT_EQ(run("4", "41", "3").second, QStringLiteral("edf is out of range. Try small edf."));
    EXPECT_EQ(run("4.5", "5", "3").second,
              QStringLiteral("The last edf of L in the loop must be a whole number."));
    EXPECT_EQ(run("4", "", "3").second,
              QStringLiteral("The last edf of M in the loop must be a whole number."));
    EXPECT_EQ(run("4", "4", "3").second,
              QStringLiteral("The last edf of M in the loop must not be below its first edf, 5."));
    // Every limit is read before any is compared with the distinct ages, and a limit above
    // them is refused before one below its first edf, whichever curve each belongs to.
    EXPECT_EQ(run("41", "x", "3").second,
              QStringLiteral("The last edf of M in the loop must be a whole number."));
    EXPECT_EQ(run("2", "41", "3").second, QStringLiteral("edf is out of range. Try small edf."));
    fit.FitEdf = {0.0, 1.0, 1.0, 1.0};
    EXPECT_EQ(run("40", "40", "40").second, QStringLiteral("The edf loop can fit at most 32767 models."));
    fit.FitLoopMode = 0;
    EXPECT_EQ(run("x", "x", "x").first, 0);  // not in loop mode: nothing to check
}

TEST_F(ModelInputs, TheLoopCriterionFollowsTheChosenCriterion)
{
    fit.FitLoopCrit.reset(0, 1, 0, 3);
    fit.FitLoopEdf.reset(0, 1, 0, 3);
    fit.FitLoopEdf(1, 1) = 3;
    fit.FitLoopEdf(1, 2) = 5;
    fit.FitLoopEdf(1, 3) = 3;
    fit.FitLoopCrit(1, 2) = 1100.0;
    fit.FitLoopCrit(1, 3) = 1000.0;
    const struct {
        std::int16_t criterion;
        double value;
    } cases[] = {{0, 1100.0}, {1, 1000.0 + 11.0 * std::log(100.0)}, {2, 1033.0}, {3, 1022.0}, {4, 1000.0}};
    for (const auto& c : cases) {
        UpdateLoopDev(fit, c.criterion, 100);
        EXPECT_DOUBLE_EQ(fit.FitLoopCrit(1, 1), c.value) << c.criterion;
    }
}

TEST(AgePower, CheckPowerRefusesPowersThatDoNotKeepTheAgesInOrder)
{
    const ScopedDefaultLocale locale(QStringLiteral("C"));
    const struct {
        const char* power;
        const char* offset;
        double ageMin;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"0", "1", -1.0, "(Age + Offset) must be positive.\nMinimum age =  -1."},
        {"0", "1.5", -1.0, nullptr},
        {"0.5", "0", -1.0, "(Age + Offset) must be positive.\nMinimum age =  -1."},
        {"2", "0", -1.0, "(Age + Offset) must be positive.\nMinimum age =  -1."},  // not monotone
        {"1", "0", -1.0, nullptr},  // a straight line takes any age in order
        {"-0.5", "0", 0.0, "(Age + Offset) must be positive.\nMinimum age =  0."},
        {"3", "0", 1.0, nullptr},
        {"3.01", "0", 1.0, "Power must be a value between -3 and 3."},
        {"x", "0", 1.0, "Power must be a value between -3 and 3."},
        {"0.5", "", 1.0, "Offset must be numeric."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.power) + " " + c.offset);
        WorkState work;
        work.WorkAgeMin = c.ageMin;
        FitState fit;
        RecordingMessages messages;
        std::int16_t cancel = 7;
        CheckPower(QString::fromLatin1(c.power), QString::fromLatin1(c.offset), work, fit, messages,
                   cancel);
        if (c.message == nullptr) {
            EXPECT_EQ(cancel, 0);
            EXPECT_EQ(fit.FitAgeScale, -1.0);
            EXPECT_EQ(fit.FitAgePower, QString::fromLatin1(c.power).toDouble());
        } else {
            EXPECT_EQ(cancel, 1);
            EXPECT_EQ(messages.texts(), std::vector<QString>{QString::fromLatin1(c.message)});
            EXPECT_EQ(fit.FitAgeScale, 0.0);
        }
    }
}

TEST(AgePower, TheScaleSwitchMakesEveryFitTransformAnew)
{
    FitState fit;
    fit.FitAgeScale = 1.0;
    UpdateVelt(fit);
    EXPECT_EQ(fit.FitAgeScale, -1.0);
    EXPECT_EQ(fit.FitAgeScaleLast, 1.0);
    fit.FitAgeScaleLast = -1.0;  // as the library leaves it after transforming
    UpdateVelt(fit);
    EXPECT_EQ(fit.FitAgeScaleLast, 1.0);
    EXPECT_EQ(DefaultAgeOffset(0.0), 0.1);
    EXPECT_EQ(DefaultAgeOffset(-2.5), 2.6);
    EXPECT_EQ(DefaultAgeOffset(0.01), 0.0);
}

TEST(DefaultName, EdfsScaleMeasureAndGroupsMakeTheName)
{
    const ScopedDefaultLocale locale(QStringLiteral("C"));
    auto state = std::make_unique<AppState>();
    state->Data.DataPath = QStringLiteral("/growth/boys.txt");
    state->Data.DataNameMeasure = QStringLiteral("Height");
    state->Data.DataGroupCount = 3;
    state->Data.DataChosenGroupCount = 2;
    state->Data.DataChosenGroups = {QString(), QStringLiteral("A"), QStringLiteral("B")};
    state->Fit.FitEdf = {0.0, 3.02, 4.98, 2.97};
    state->Fit.FitAgeScale = 1.0;
    EXPECT_EQ(DefName(*state), QStringLiteral("/growth/boys_Height_AB_030503r"));

    state->Data.DataPath = QStringLiteral("/data.old/boys");
    state->Data.DataNameMeasure = QStringLiteral("MEASURE");
    state->Data.DataChosenGroupCount = 3;
    state->Fit.FitEdf = {0.0, 0.3, 10.0, 120.0};
    state->Fit.FitAgeScale = -1.0;
    // A dot in a folder name is no extension: the data file's name stays whole.
    EXPECT_EQ(DefName(*state), QStringLiteral("/data.old/boys_001012" "0t"));
    state->Data.DataPath = QStringLiteral("C:\\data.old\\boys.v2.txt");
    EXPECT_EQ(DefName(*state), QStringLiteral("C:\\data.old\\boys.v2_001012" "0t"));

    // A name or label cannot lead the file into another folder or past the dialog.
    state->Data.DataPath = QStringLiteral("/growth/boys.txt");
    state->Data.DataNameMeasure = QStringLiteral("Height/cm");
    state->Data.DataChosenGroupCount = 2;
    state->Data.DataChosenGroups = {QString(), QStringLiteral("a:b"), QStringLiteral("<*?\"|\\>")};
    EXPECT_EQ(DefName(*state), QStringLiteral("/growth/boys_Height_cm_a_b") + QString(7, u'_')
                                  + QStringLiteral("_001012" "0t"));
}

TEST(MonitorRefit, AHistoryLineGivesBackTheBoxesOfItsModel)
{
    const ScopedDefaultLocale locale(QStringLiteral("C"));
    // Columns as the history writes them: edfs with link marks, deviances, cycles, the
    // scale with power and offset, the global deviance, fixed values and links.
    const QString transformed = QStringLiteral("   0.0    3.5*   3.0 ") + QStringLiteral("      1234.5")
                                + QStringLiteral("    7") + QStringLiteral("      T")
                                + QStringLiteral("     0.5") + QStringLiteral("        0")
                                + QStringLiteral("      1200.0") + QStringLiteral(" -0.5    0    0")
                                + QStringLiteral("10");
    const ListedModel t = ReadHistoryLine(transformed);
    EXPECT_EQ(t.scale, QStringLiteral("T"));
    EXPECT_EQ(t.power, QStringLiteral("0.5"));
    EXPECT_EQ(t.offset, QStringLiteral("0"));
    EXPECT_EQ(t.edf[L], QStringLiteral("0"));
    EXPECT_EQ(t.edf[M], QStringLiteral("3.5"));  // without its link mark
    EXPECT_EQ(t.edf[S], QStringLiteral("3"));
    EXPECT_TRUE(t.held[L]);
    EXPECT_EQ(t.fixed[L], QStringLiteral("-0.5"));

    const ListedModel failed = ReadHistoryLine(QStringLiteral("    0.0    5.0    3.0  Model fail20"));
    EXPECT_EQ(failed.scale, QString());
    EXPECT_TRUE(failed.fixed[L].isEmpty());  // no value to copy: the box stays as it is
}

TEST(MonitorPrint, SixtyModelsAPageWithTheHeaderOnTheFirstOnly)
{
    const QStringList header{QStringLiteral("title"), QStringLiteral("header")};
    const auto rows = [](int n) {
        QStringList list;
        for (int i = 1; i <= n; ++i)
            list.append(QString::number(i));
        return list;
    };
    const struct {
        int models;
        std::vector<int> lines;  // lines on each page
    } cases[] = {{0, {6}}, {60, {66}}, {61, {66, 5}}, {130, {66, 64, 14}}};
    for (const auto& c : cases) {
        const auto pages = MonitorPrintPages(header, rows(c.models));
        ASSERT_EQ(pages.size(), c.lines.size()) << c.models;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].size(), c.lines[p]);
            EXPECT_EQ(pages[p].first(), QStringLiteral("  "));
        }
    }
}

}  // namespace
