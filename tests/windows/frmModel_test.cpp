// The model dialog driven as a user drives it: its edf boxes and spin bars, the Fit
// button with the history line, the comparison table and the hand-over, a failed fit,
// an error, the edf loop stopped in its course, the age power search, and a large fit.

#include "model_fixture.h"

#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "model/checked_math.h"
#include "model/model_history.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QMdiSubWindow>
#include <QThread>
#include <QTimer>

#include <iomanip>
#include <iostream>

namespace {

using Answer = Messages::Answer;

class ModelDialog : public ModelFixture {};

TEST_F(ModelDialog, EdfBoxesKeepTheirSpinBarsAndRefuseWhatTheyCannotTake)
{
    frmModel& f = openModel();
    EXPECT_EQ(f.txtEdf[L]->text(), QStringLiteral("3"));
    EXPECT_EQ(f.txtEdf[M]->text(), QStringLiteral("5"));
    EXPECT_EQ(f.VScrollEdf[M]->value(), 995);
    EXPECT_EQ(f.lblClass[M]->text(), QStringLiteral("Spline"));

    // A decimal point being typed changes nothing until its digit follows.
    type(f.txtEdf[L], QStringLiteral("3."));
    EXPECT_EQ(f.VScrollEdf[L]->value(), 997);
    QTest::keyClicks(f.txtEdf[L], QStringLiteral("5"));
    EXPECT_EQ(f.VScrollEdf[L]->value(), 997);
    EXPECT_FLOAT_EQ(f.EdfFraction[L], 0.5f);
    // One step up on the bar raises the whole part and keeps the fraction.
    f.VScrollEdf[L]->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(f.txtEdf[L]->text(), QStringLiteral("4.5"));
    EXPECT_EQ(app->Fit.FitEditedL, 1);

    // An empty L box counts as edf 0 for its bar and blanks the row.
    f.txtEdf[L]->clear();
    EXPECT_EQ(f.VScrollEdf[L]->value(), 1000);
    EXPECT_EQ(f.lblClass[L]->text(), QString());
    EXPECT_TRUE(f.txtFixed[L]->isHidden());

    // Held at edf 0: "Fixed at", with the value box shown at 1.
    type(f.txtEdf[L], QStringLiteral("0"));
    EXPECT_EQ(f.lblClass[L]->text(), QStringLiteral("Fixed at"));
    EXPECT_FALSE(f.txtFixed[L]->isHidden());
    EXPECT_EQ(f.txtFixed[L]->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.lblValue->isHidden());
    EXPECT_TRUE(messages.entries().empty());

    const struct {
        Curve k;
        const char* typed;
        const char* message;
        const char* left;  // the box afterwards
    } refused[] = {
        {M, "0", "edf of M outside valid range.", ""},      // 0.5 refused at its first digit
        {S, "x", "S must be numeric.", "x"},                // kept as typed
        {L, "40000", "edf of L outside valid range.", ""},  // above 32727
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        const std::size_t before = messages.entries().size();
        f.txtEdf[c.k]->setText(QString::fromLatin1(c.typed));
        ASSERT_EQ(messages.entries().size(), before + 1);
        EXPECT_EQ(messages.entries().back().text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages.entries().back().title, QStringLiteral("LMStavoli"));
        EXPECT_EQ(f.txtEdf[c.k]->text(), QString::fromLatin1(c.left));
    }
    // The refused M box leaves its bar where it was.
    EXPECT_EQ(f.VScrollEdf[M]->value(), 995);
}

// The middle of a vertical bar's upper arrow, which raises the edf.
QPoint upperArrow(const QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar)
        .center();
}

// The arrow held long enough for the bar's own repeat to step it several times.
constexpr int HeldArrowMs = 900;

// A spin arrow held down: it writes only edfs its box reads, in the user's locale, and
// over a box that holds no number it steps no more and gives one message, when let go.
TEST_F(ModelDialog, TheCaptionAndFitReadABoxAlike)
{
    frmModel& f = openModel();
    // In double precision, as the fit reads it: 2.00000001 is fitted as a spline.
    type(f.txtEdf[M], QStringLiteral("2.00000001"));
    EXPECT_EQ(f.lblClass[M]->text(), QStringLiteral("Spline"));
    press(f.cmdFit);
    EXPECT_EQ(app->Fit.FitEdfAimed[M], 2.00000001);
    ASSERT_THAT(messages.texts(), testing::IsEmpty());

    // In German a dot is no decimal separator: the box loses its class as it becomes no
    // number, and Fit refuses it; it showed "Linear" before.
    const ScopedDefaultLocale german(QStringLiteral("de_DE"));
    type(f.txtEdf[M], QStringLiteral("2"));
    EXPECT_EQ(f.lblClass[M]->text(), QStringLiteral("Linear"));
    QTest::keyClick(f.txtEdf[M], '.');
    EXPECT_EQ(f.lblClass[M]->text(), QString());
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    QTest::keyClick(f.txtEdf[M], '0');
    EXPECT_EQ(f.lblClass[M]->text(), QString());
    EXPECT_THAT(messages.texts(), testing::ElementsAre(QStringLiteral("M must be numeric.")));
    messages.clear();
    // Pasted whole, over "2,5", a spline.
    type(f.txtEdf[M], QStringLiteral("2,5"));
    EXPECT_EQ(f.lblClass[M]->text(), QStringLiteral("Spline"));
    QApplication::clipboard()->setText(QStringLiteral("2.0"));
    f.txtEdf[M]->selectAll();
    QTest::keyClick(f.txtEdf[M], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.txtEdf[M]->text(), QStringLiteral("2.0"));
    EXPECT_EQ(f.lblClass[M]->text(), QString());
    EXPECT_THAT(messages.texts(), testing::ElementsAre(QStringLiteral("M must be numeric.")));
    messages.clear();
    const std::int32_t lines = app->Mon.MonCount;
    press(f.cmdFit);
    EXPECT_THAT(messages.texts(), testing::ElementsAre(QStringLiteral("edf for M must be numeric.")));
    EXPECT_EQ(app->Mon.MonCount, lines);
    // With its own separator the box is the straight line, captioned and fitted so.
    messages.clear();
    type(f.txtEdf[M], QStringLiteral("2,0"));
    EXPECT_EQ(f.lblClass[M]->text(), QStringLiteral("Linear"));
    press(f.cmdFit);
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    EXPECT_EQ(app->Fit.FitEdfAimed[M], 2.0);
}

TEST_F(ModelDialog, AHeldSpinArrowNeverTrapsTheUserInMessages)
{
    frmModel& f = openModel();
    const ScopedDefaultLocale arabic(QStringLiteral("ar_EG"));
    const QString arabicPoint(QChar(0x066B));
    QScrollBar* const bar = f.VScrollEdf[L];
    const QPoint arrow = upperArrow(bar);
    const auto hold = [&] {
        QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
        QTest::qWait(HeldArrowMs);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
        QTest::qWait(1);
    };

    type(f.txtEdf[L], QStringLiteral("3") + arabicPoint + QStringLiteral("5"));
    ASSERT_THAT(messages.texts(), testing::IsEmpty());
    hold();
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    // Several steps up, the fraction kept, and the box reads what the arrow wrote.
    const std::optional<double> stepped = parseUserNumber(f.txtEdf[L]->text());
    ASSERT_TRUE(stepped.has_value()) << f.txtEdf[L]->text().toStdString();
    EXPECT_GT(*stepped, 5.5);
    EXPECT_EQ(*stepped - std::floor(*stepped), 0.5);
    EXPECT_EQ(bar->value(), 1000 - static_cast<int>(std::floor(*stepped)));

    // A box that holds no number: nothing while the arrow is held, one message after.
    type(f.txtEdf[L], QStringLiteral("x"));
    ASSERT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("L must be numeric.")});
    messages.clear();
    const int before = bar->value();
    QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
    QTest::qWait(HeldArrowMs);
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
    QTest::qWait(1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("L must be numeric.")});
    EXPECT_EQ(f.txtEdf[L]->text(), QStringLiteral("x"));
    EXPECT_EQ(bar->value(), before);
    // Each click again gives its one message.
    hold();
    EXPECT_EQ(messages.texts().size(), 2u);

    // The bars of M and S end at their smallest edf, 1: no arrow writes an edf they refuse.
    type(f.txtEdf[M], QStringLiteral("3"));
    messages.clear();
    f.VScrollEdf[M]->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(f.txtEdf[M]->text(), QStringLiteral("1"));
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
}

TEST_F(ModelDialog, FitWritesTheHistoryLineTheComparisonTableAndOpensTheWindows)
{
    frmModel& f = openModel();
    EXPECT_TRUE(f.lblDev->isHidden());
    press(f.cmdFit);
    EXPECT_TRUE(messages.entries().empty());
    ASSERT_EQ(app->Mon.MonCount, 1);
    const QString line = app->Mon.MonLines[1].text;
    // The achieved edfs are within the edf tolerance of 3, 5 and 3.
    EXPECT_EQ(line.left(21), QStringLiteral("   3.0    5.0    3.0 "));
    EXPECT_EQ(line.mid(38, 7), QStringLiteral("      O"));
    EXPECT_EQ(line.mid(74, 15), QStringLiteral("    1    0    0"));
    // The comparison table's current row is that line's criterion and edfs.
    const QStringList table = f.lblLH->text().split(u'\n');
    ASSERT_EQ(table.size(), 6);
    EXPECT_EQ(table[2], QStringLiteral("  Current ") + line.mid(21, 12) + u' ' + line.left(21));
    EXPECT_EQ(table[3], QStringLiteral("  Previous"));
    EXPECT_FALSE(f.lblDev->isHidden());
    EXPECT_TRUE(f.lblWarning->isHidden());
    EXPECT_EQ(app->Fit.FitFirst, 0);
    EXPECT_EQ(app->Fit.FitFailed, 0);
    EXPECT_EQ(app->Fit.FitDone, 1);
    EXPECT_EQ(app->Cent.CentUnavailable, FlagFalse);
    EXPECT_EQ(app->Fit.FitRecheckL + app->Fit.FitRecheckM + app->Fit.FitRecheckS, 3);
    // Int(400^0.4) = 10 groups; Int(400^0.25) = 4 is raised to 5 + 3.
    EXPECT_EQ(app->Fit.FitQGroups, 10);
    EXPECT_EQ(app->Fit.FitQMinGroups, 8);
    EXPECT_LT(app->Fit.FitZMin, 0.0);
    EXPECT_GT(app->Fit.FitZMax, 0.0);
    EXPECT_TRUE(main->mnuFileItem[3]->isEnabled());
    EXPECT_TRUE(main->mnuGraphItem[KindQTests - 1]->isEnabled());
    EXPECT_TRUE(main->mnuGraphItem[KindDetrendedQQ - 1]->isEnabled());
    EXPECT_EQ(handOver, (std::vector<QString>{QStringLiteral("OpenGraphDataPlot"),
                                              QStringLiteral("OpenDefaultWindows")}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A refit keeps the first fit as the previous one and refreshes the windows.
    handOver.clear();
    type(f.txtEdf[M], QStringLiteral("6"));
    press(f.cmdFit);
    ASSERT_EQ(app->Mon.MonCount, 2);
    EXPECT_EQ(app->Mon.MonLines[2].text.mid(7, 6), QStringLiteral("   6.0"));
    EXPECT_EQ(app->Curve.CurvePrevValid, 1);
    const QStringList refit = f.lblLH->text().split(u'\n');
    EXPECT_EQ(refit[3], QStringLiteral("  Previous") + line.mid(21, 12) + u' ' + line.left(21));
    EXPECT_TRUE(refit[5].startsWith(QStringLiteral("  Change  ")));
    EXPECT_EQ(refit[5].mid(10 + 12 + 7, 7), QStringLiteral("    1.0"));  // M went from 5 to 6
    EXPECT_EQ(handOver, (std::vector<QString>{QStringLiteral("RefreshWindowsAfterFit"),
                                              QStringLiteral("RefreshGraphQTests"),
                                              QStringLiteral("RefreshGraphDetrendedQQ")}));
    EXPECT_NE(app->Fit.FitZQuantile[1], 0.0);  // the expected quantiles of the refit

    // Five clicks on the criterion bring it back, with a leading blank.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(f.lblDev, Qt::LeftButton);
    EXPECT_EQ(f.lblDev->text(), QStringLiteral(" P.Deviance"));
    EXPECT_EQ(app->Mon.MonCriterion, 0);
}

TEST_F(ModelDialog, AFailedFitSaysSoKeepsNoWindowAndRestoresThePointer)
{
    frmModel& f = openModel();
    // The library cannot write its record where a folder of that name stands; the
    // message says where, not that the model is inappropriate.
    ASSERT_TRUE(QDir(fitFolder).mkdir(QStringLiteral("monitor")));
    press(f.cmdFit);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("The fit could not write its files in ")
                                   + QDir::toNativeSeparators(fitFolder)
                                   + QStringLiteral(": the disk may be full or the folder read-only.")});
    ASSERT_EQ(app->Mon.MonCount, 1);
    EXPECT_EQ(app->Mon.MonLines[1].text.mid(21, 12), QStringLiteral("  Model fail"));
    EXPECT_EQ(f.lblWarning->text(), QStringLiteral("Failed to fit"));
    EXPECT_FALSE(f.lblWarning->isHidden());
    EXPECT_EQ(app->Fit.FitFailed, 1);
    EXPECT_EQ(app->Fit.FitFirst, 1);
    EXPECT_EQ(app->Fit.FitDone, 0);
    EXPECT_EQ(app->Cent.CentUnavailable, FlagTrue);
    EXPECT_EQ(app->Fit.FitRestart, 1);
    EXPECT_EQ(app->Data.DataState, 0);
    EXPECT_FALSE(main->mnuFileItem[3]->isEnabled());
    EXPECT_EQ(handOver, std::vector<QString>{QStringLiteral("OpenGraphDataPlot")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next good fit is again a first fit.
    ASSERT_TRUE(QDir(fitFolder).rmdir(QStringLiteral("monitor")));
    press(f.cmdFit);
    EXPECT_EQ(app->Fit.FitFailed, 0);
    EXPECT_EQ(handOver.back(), QStringLiteral("OpenDefaultWindows"));
}

TEST_F(ModelDialog, AnErrorInTheRunIsReportedWithItsNumberAndThePointerRestored)
{
    frmModel& f = openModel();
    results->throwOnOpenDefault = true;
    press(f.cmdFit);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("Error number 11: Division by zero"));
    EXPECT_EQ(messages.entries()[0].icon, Messages::Icon::None);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(f.cmdFit->text(), QStringLiteral("Fit"));
    EXPECT_FALSE(f.isRunning());
    EXPECT_EQ(app->Mon.MonCount, 1);  // the steps before the error stay done
}

TEST_F(ModelDialog, TheChecksStopTheFitBeforeTheLibrary)
{
    frmModel& f = openModel();
    type(f.txtEdf[L], QStringLiteral("0.3"));  // held: the value box comes with 1
    EXPECT_EQ(f.txtFixed[L]->text(), QStringLiteral("1"));
    type(f.txtFixed[L], QStringLiteral("x"));
    press(f.cmdFit);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("L must be numeric.")});
    EXPECT_EQ(app->Mon.MonCount, 0);
    type(f.txtFixed[L], QStringLiteral("-0.5"));
    type(f.txtEdf[S], QStringLiteral("1.5"));  // rounded down to a constant at Fit
    press(f.cmdFit);
    ASSERT_EQ(app->Mon.MonCount, 1);
    EXPECT_EQ(f.txtEdf[L]->text(), QStringLiteral("0"));
    EXPECT_EQ(f.txtEdf[S]->text(), QStringLiteral("1"));
    EXPECT_EQ(f.lblClass[S]->text(), QStringLiteral("Constant"));
    EXPECT_EQ(app->Mon.MonLines[1].text.left(6), QStringLiteral("   0.0"));
    EXPECT_EQ(app->Mon.MonLines[1].text.mid(14, 6), QStringLiteral("   1.0"));
    EXPECT_EQ(app->Mon.MonLines[1].text.mid(74, 5), QStringLiteral(" -0.5"));
    EXPECT_EQ(app->Fit.FitFixed[L], -0.5);
}

TEST_F(ModelDialog, ALoopOfTwoByTwoByTwoStopsAfterItsThirdRun)
{
    frmModel& f = openModel();
    f.chkLoop->click();
    EXPECT_EQ(app->Fit.FitLoopMode, 1);
    EXPECT_EQ(f.txtLoop[M]->text(), QStringLiteral("5"));
    type(f.txtLoop[L], QStringLiteral("4"));
    type(f.txtLoop[M], QStringLiteral("6"));
    type(f.txtLoop[S], QStringLiteral("4"));
    int runs = 0;
    QPointer<QMdiSubWindow> dialogWindow = main->child(CodeModelDialog);
    frmModel* const model = &f;
    const auto watch = QObject::connect(model, &frmModel::historyLineAdded, model, [model, dialogWindow, &runs] {
        ++runs;
        EXPECT_EQ(model->cmdFit->text(), QStringLiteral("Stop"));
        if (runs == 2) {
            // Anything but Stop is dead while the loop runs: closing the dialog, Reset.
            QTimer::singleShot(0, model, [model, dialogWindow] {
                if (dialogWindow)
                    dialogWindow->close();
                press(model->cmdReset);
            });
        }
        if (runs == 3)
            QTimer::singleShot(0, model, [model] { press(model->cmdFit); });
    });
    press(f.cmdFit);
    QObject::disconnect(watch);
    EXPECT_EQ(runs, 3);
    ASSERT_NE(dialogWindow, nullptr);
    EXPECT_EQ(app->Mon.MonCount, 3);
    EXPECT_EQ(f.cmdFit->text(), QStringLiteral("Fit"));
    EXPECT_FALSE(f.LoopRunning);
    EXPECT_EQ(app->Fit.FitFirst, 1);
    // M outermost, L innermost: (3,5,3), (4,5,3), (3,5,4), all recorded.
    const std::int16_t expected[3][3] = {{3, 5, 3}, {4, 5, 3}, {3, 5, 4}};
    ASSERT_EQ(app->Fit.FitLoopEdf.last1(), 8);
    for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(app->Fit.FitLoopEdf(r, k), expected[r - 1][k - 1]) << r << k;
    EXPECT_EQ(app->Fit.FitLoopEdf(4, 1), 0);
    EXPECT_NEAR(app->Fit.FitLoopCrit(3, 1), app->Fit.FitLoopCrit(3, 2), 1e-9);  // P.Deviance
    frmMoni* const monitor = main->monitorWindow();
    ASSERT_NE(monitor, nullptr);
    EXPECT_FALSE(monitor->cmdPlot->isEnabled());  // a stopped loop enables no plot
    EXPECT_EQ(monitor->GrdMoni->text(4, 0).mid(13, 21), app->Mon.MonLines[3].text.left(21));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(handOver.front() == QStringLiteral("OpenGraphDataPlot"));
    EXPECT_EQ(handOver.back(), QStringLiteral("CloseResultWindows"));  // only the loop's own

    // A loop that runs to its end enables the plot; a single fit then opens the windows.
    type(f.txtLoop[M], QStringLiteral("5"));
    type(f.txtLoop[S], QStringLiteral("3"));
    press(f.cmdFit);
    EXPECT_EQ(app->Mon.MonCount, 5);
    EXPECT_TRUE(monitor->cmdPlot->isEnabled());
    f.chkLoop->click();
    EXPECT_FALSE(monitor->cmdPlot->isEnabled());
    press(f.cmdFit);
    EXPECT_EQ(handOver.back(), QStringLiteral("OpenDefaultWindows"));
}

TEST_F(ModelDialog, LoopLimitsThatCannotBeRunAreRefusedInWords)
{
    frmModel& f = openModel();
    f.chkLoop->click();
    f.txtLoop[L]->setText(QStringLiteral("3.5"));
    press(f.cmdFit);
    EXPECT_EQ(messages.texts().back(),
              QStringLiteral("The last edf of L in the loop must be a whole number."));
    f.txtLoop[L]->setText(QStringLiteral("3"));
    f.txtLoop[S]->setText(QStringLiteral("2"));
    press(f.cmdFit);
    EXPECT_EQ(messages.texts().back(),
              QStringLiteral("The last edf of S in the loop must not be below its first edf, 3."));
    EXPECT_EQ(app->Mon.MonCount, 0);
    EXPECT_EQ(f.cmdFit->text(), QStringLiteral("Fit"));
}

TEST_F(ModelDialog, ThePowerSearchFindsTheBestPowerOfTheData)
{
    // The median is a straight line in age^0.3, fitted as a line with L and S constant:
    // the transformed age with power 0.3 fits it best.
    frmModel& f = openModel(4000, [](double t) { return 20.0 + 40.0 * std::pow(t, 0.3); }, 0.5, 20.0);
    type(f.txtEdf[L], QStringLiteral("1"));
    type(f.txtEdf[M], QStringLiteral("2"));
    type(f.txtEdf[S], QStringLiteral("1"));
    f.optPower->click();
    EXPECT_FALSE(f.chkDefault->isHidden());
    EXPECT_EQ(f.optPower->text(), QStringLiteral("Power    Offset"));
    f.chkDefault->click();
    EXPECT_TRUE(messages.entries().empty()) << messages.texts().front().toStdString();
    EXPECT_EQ(f.txtPower->text(), QStringLiteral("0.3"));
    EXPECT_EQ(f.txtOffset->text(), QStringLiteral("0"));
    EXPECT_FALSE(f.chkDefault->isChecked());
    EXPECT_NEAR(app->Fit.FitAgePower, 0.3, 1e-12);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The Fit button fits at that power; the history line says so.
    press(f.cmdFit);
    ASSERT_EQ(app->Mon.MonCount, 1);
    EXPECT_EQ(app->Mon.MonLines[1].text.mid(38, 24), QStringLiteral("      T     0.3        0"));

    // A power the data cannot take is refused in words before any fit.
    f.txtPower->setText(QStringLiteral("0.5"));
    f.txtOffset->setText(QStringLiteral("-100"));
    press(f.cmdFit);
    EXPECT_EQ(messages.texts().back(), QStringLiteral("(Age + Offset) must be positive.\nMinimum age =  ")
                                           + FormatGeneral(app->Work.WorkAgeMin, 15, UserDecimalPoint()) + u'.');
    EXPECT_EQ(app->Mon.MonCount, 1);
}

TEST_F(ModelDialog, ThePowerSearchAndTheLoopSayWhenTheFitCannotWriteItsFiles)
{
    // The library cannot write its record where a folder of that name stands: the
    // power search from its box and from the Fit button, and the edf loop, say so once
    // and stop, as the Fit button does, where they used to report a plain failure.
    frmModel& f = openModel();
    const QString filesText = QStringLiteral("The fit could not write its files in ") +
                              QDir::toNativeSeparators(fitFolder) +
                              QStringLiteral(": the disk may be full or the folder read-only.");
    f.optPower->click();
    ASSERT_TRUE(QDir(fitFolder).mkdir(QStringLiteral("monitor")));
    f.chkDefault->setChecked(true);  // as a search left unfinished leaves it
    EXPECT_EQ(messages.texts().back(), filesText);
    EXPECT_TRUE(f.txtPower->text().isEmpty());
    EXPECT_FALSE(f.chkDefault->isChecked());
    // Checked again and Fit pressed: the button runs the search and reports its failure.
    {
        const QSignalBlocker quiet(f.chkDefault);
        f.chkDefault->setChecked(true);
    }
    std::size_t before = messages.entries().size();
    press(f.cmdFit);
    ASSERT_EQ(messages.entries().size(), before + 1);
    EXPECT_EQ(messages.texts().back(), filesText);
    EXPECT_EQ(app->Mon.MonCount, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A loop of eight runs stops after the first, with the message once.
    f.optOriginal->click();
    f.chkLoop->click();
    type(f.txtLoop[L], QStringLiteral("4"));
    type(f.txtLoop[M], QStringLiteral("6"));
    type(f.txtLoop[S], QStringLiteral("4"));
    before = messages.entries().size();
    press(f.cmdFit);
    ASSERT_EQ(messages.entries().size(), before + 1);
    EXPECT_EQ(messages.texts().back(), filesText);
    EXPECT_EQ(app->Mon.MonCount, 1);
    EXPECT_EQ(app->Mon.MonLines[1].text.mid(21, 12), QStringLiteral("  Model fail"));
    EXPECT_EQ(f.cmdFit->text(), QStringLiteral("Fit"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ModelDialog, ClosingTheDialogEndsTheModelAndKeepsTheTypedEdfs)
{
    frmModel& f = openModel();
    press(f.cmdFit);
    type(f.txtEdf[M], QStringLiteral("4.5"));
    main->child(CodeModelDialog)->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->modelDialog(), nullptr);
    EXPECT_EQ(app->Win.WinModelOpen, 0);
    EXPECT_EQ(app->Mon.MonCount, 0);
    EXPECT_EQ(app->Fit.FitDone, 0);
    EXPECT_EQ(app->Fit.FitEdf[M], 4.5);
    EXPECT_EQ(handOver.back(), QStringLiteral("CloseResultWindows"));
    main->mnuModel->trigger();
    ASSERT_NE(main->modelDialog(), nullptr);
    EXPECT_EQ(main->modelDialog()->txtEdf[M]->text(), QStringLiteral("4.5"));
    EXPECT_EQ(main->modelDialog()->VScrollEdf[M]->value(), 996);  // 1000 - 4.5, halves to even
}

TEST_F(ModelDialog, AHundredThousandRecordsFitFromTheDialog)
{
    frmModel& f = openModel(100000);
    ASSERT_EQ(app->Work.WorkCount, 100000);
    QElapsedTimer clock;
    clock.start();
    press(f.cmdFit);
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(messages.entries().empty());
    ASSERT_EQ(app->Mon.MonCount, 1);
    EXPECT_EQ(app->Fit.FitUsed.WorkCount, 100000);
    EXPECT_EQ(app->Fit.FitQGroups, 100);  // Int(100000^0.4)
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Reported, not tested: the time depends on the machine.
    std::cout << "[ timing ] fit of 100000 records from the dialog: " << elapsed << " ms on "
              << QThread::idealThreadCount() << " cores\n";
}

// The same model fitted again from the dialog: at once, once more, and after another
// model in between. Returns the penalised and global deviances of the four fits.
class RepeatedFit : public ModelDialog {
protected:
    std::vector<std::pair<double, double>> fitAgainAndAgain(int n)
    {
        frmModel& f = openModel(n, [](double t) { return growth(t) + 3.0 * std::sin(t); });
        std::vector<std::pair<double, double>> deviances;
        const auto keep = [&] {
            QString text;
            double value = 0.0, pDev = 0.0, gDev = 0.0;
            FormatMonitorRow(app->Mon.MonLines[app->Mon.MonCount].text, n, 0, text, value, pDev, gDev);
            deviances.emplace_back(pDev, gDev);
        };
        for (int i = 0; i < 3; ++i) {
            press(f.cmdFit);
            keep();
        }
        type(f.txtEdf[M], QStringLiteral("7"));
        press(f.cmdFit);
        type(f.txtEdf[M], QStringLiteral("5"));
        press(f.cmdFit);
        keep();
        EXPECT_TRUE(messages.entries().empty());
        std::cout << "[ deviances ] " << n << " records:" << std::fixed << std::setprecision(1);
        for (const auto& [pDev, gDev] : deviances)
            std::cout << ' ' << pDev << '/' << gDev;
        std::cout << '\n';
        return deviances;
    }
};

TEST_F(RepeatedFit, SevenHundredRecordsGiveTheSameDevianceEveryTime)
{
    const auto d = fitAgainAndAgain(728);
    EXPECT_THAT(d, testing::Each(d.front()));
}

TEST_F(RepeatedFit, AHundredThousandRecordsGiveTheSameDevianceEveryTime)
{
    const auto d = fitAgainAndAgain(100000);
    EXPECT_THAT(d, testing::Each(d.front()));
}

}  // namespace
