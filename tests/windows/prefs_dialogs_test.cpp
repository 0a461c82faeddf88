// The preference and graph-edit dialogs driven through their real controls: OK, Apply,
// Cancel and Reset, and what the open result windows are asked to redraw. The link
// dialog's choice is fitted end to end through the model dialog.

#include "model_fixture.h"

#include <gmock/gmock.h>

#include "data/start_defaults.h"
#include "support/recording_windows.h"
#include "windows/frmGEdit.h"
#include "windows/frmPrefs.h"
#include "windows/frmSelCent.h"
#include "windows/preference_menu.h"
#include "support/screens_folder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Each test builds its dialogs directly on a state of its own, with no main window. Because the
// dialogs are given recorders for windows and messages, a test can check which graphs were asked
// to redraw and which texts the user would have seen.
class PrefsDialogs : public testing::Test {
protected:
    // The body runs after the members are built, so the default locale is already C when the
    // startup defaults are set. The QApplication is there before a test body makes its first
    // widget, which Qt requires.
    PrefsDialogs() : state(std::make_unique<AppState>()), windows(&state->Graph)
    {
        ensureApplication();
        SetStartupDefaults(*state);
        // Below the count from which identification is withdrawn: with 400 records the data plot's
        // dialog still opens with identification on.
        state->Work.WorkCount = 400;
    }

    // Keys go one at a time, so whatever the box does on each change runs for each key: "31"
    // passes through "3" first. keyClicks turns each character into Latin-1, so this serves for
    // ASCII text only.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // The texts compared here, such as "0.05" and "1.96", need a decimal point whatever the
    // machine's locale. A test of another locale nests a second one for a shorter scope.
    ScopedDefaultLocale locale{QStringLiteral("C")};
    std::unique_ptr<AppState> state;
    // Holds the address of state's Graph, so it has to stay declared after state: members are
    // built in this order and destroyed in reverse.
    RecordingWindows windows;
    RecordingMessages messages;
};

// Follows one OK through its effects: the X range spreads to the graphs that share it, the title
// style goes to the edited graph, and the redraws begin with the edited graph.
TEST_F(PrefsDialogs, GraphEditOkStoresTheScaleTabAndRedraws)
{
    // The dialog takes the graph to edit from the state, not from an argument, so the kind has to
    // be set before the dialog is made.
    state->Graph.GraphEditKind = KindMCurve;
    state->Graph.GraphYTitle[KindMCurve] = QStringLiteral("M");
    // With all windows open, a graph missing from the redraws was left out by the dialog's choice
    // and not because its window was closed.
    windows.openAll();
    frmGEdit dialog(*state, windows, messages);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Graph of M Curve"));
    // The dialog opens on tab 1, the scale. Tab 2, identification, is disabled for a curve, which
    // has no records to pick out.
    EXPECT_EQ(dialog.SSTabG->currentIndex(), 1);
    EXPECT_FALSE(dialog.SSTabG->isTabEnabled(2));
    EXPECT_TRUE(dialog.optASX[0]->isChecked());
    EXPECT_FALSE(dialog.fraARX->isEnabled());
    EXPECT_EQ(dialog.txtTL->text(), QStringLiteral("M"));

    // Option 0 is the automatic scale and option 1 the manual one. The switch enables fraARX, and
    // the boxes are filled only after it, since a disabled widget takes no keys.
    QTest::mouseClick(dialog.optASX[1], Qt::LeftButton);
    EXPECT_TRUE(dialog.fraARX->isEnabled());
    type(dialog.txtARX[0], QStringLiteral("2"));
    type(dialog.txtARX[1], QStringLiteral("16"));
    type(dialog.txtARX[2], QStringLiteral("7"));
    // Spreads the range beyond the M curve, to the eight kinds looped over below. The detrended
    // Q-Q plot is not among them and keeps its automatic scale.
    dialog.chkAllX->setChecked(true);
    QTest::mouseClick(dialog.optTL[2], Qt::LeftButton);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_THAT(messages.texts(), IsEmpty());
    for (const int k : {1, 2, 5, 6, 7, 8, 9, 10}) {
        EXPECT_EQ(state->Graph.GraphXManual[k], 1) << k;
        EXPECT_EQ(state->Graph.GraphXMax[k], 16.0f) << k;
    }
    EXPECT_EQ(state->Graph.GraphXManual[KindDetrendedQQ], 0);
    EXPECT_EQ(state->Graph.GraphYTitleStyle[KindMCurve], 2);
    EXPECT_EQ(state->Graph.GraphTitlesSet[KindMCurve], 1);
    // The edited graph comes first in the redraws. Eight entries match the eight kinds that took
    // the new range.
    EXPECT_EQ(windows.refreshed.front(), KindMCurve);
    EXPECT_EQ(windows.refreshed.size(), 8u);
}

// OK checks before it stores: a refusal gives a message, leaves the dialog open for another try
// and leaves the graph's settings alone.
TEST_F(PrefsDialogs, GraphEditRefusesWhatCannotBeDrawnAndCancelStoresNothing)
{
    state->Graph.GraphEditKind = KindDataPlot;
    windows.open({KindDataPlot});
    windows.identify[KindDataPlot] = true;
    frmGEdit dialog(*state, windows, messages);
    dialog.show();
    EXPECT_TRUE(dialog.optIOnn->isChecked());
    QTest::mouseClick(dialog.optASY[1], Qt::LeftButton);
    // Qt's number parsing reads "inf" as infinity, so a text that parses is not yet a limit an
    // axis can have; the dialog has to turn it down as a value.
    type(dialog.txtARY[0], QStringLiteral("inf"));
    type(dialog.txtARY[1], QStringLiteral("100"));
    type(dialog.txtARY[2], QStringLiteral("5"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("Invalid values for Y axis.")));
    EXPECT_TRUE(dialog.isVisible());
    // The range 0 to 100 is now valid, so the same OK gets as far as the intervals, where 1000 is
    // refused with a message of its own.
    type(dialog.txtARY[0], QStringLiteral("0"));
    type(dialog.txtARY[2], QStringLiteral("1000"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_EQ(messages.texts().back(), QStringLiteral("Invalid values for intervals of Y axis."));
    // Still 0 after two refused OKs, although the manual option has been showing since the first
    // click.
    EXPECT_EQ(state->Graph.GraphYManual[KindDataPlot], 0);

    // Autoscale empties the boxes; Cancel then leaves everything as it was.
    QTest::mouseClick(dialog.optASY[0], Qt::LeftButton);
    EXPECT_TRUE(dialog.txtARY[0]->text().isEmpty());
    // Identification is turned off in the dialog only. As Cancel follows, the window must still
    // have it on.
    QTest::mouseClick(dialog.optIOff, Qt::LeftButton);
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(windows.identify[KindDataPlot]);
    EXPECT_THAT(windows.refreshed, IsEmpty());
}

// The count is set to the limit itself, which shows that the limit belongs to the large sets:
// identification is gone at that count and not just above it.
TEST_F(PrefsDialogs, GraphEditWithdrawsIdentificationFromLargeDataSets)
{
    state->Work.WorkCount = IdentifyWithdrawnFrom;
    state->Graph.GraphEditKind = KindZScores;
    windows.open({KindZScores});
    windows.identify[KindZScores] = true;
    frmGEdit dialog(*state, windows, messages);
    dialog.show();
    EXPECT_FALSE(dialog.SSTabG->isTabEnabled(2));
    // Neither option is checked, so the dialog shows no choice at all, although the window had
    // identification on when the dialog was made.
    EXPECT_FALSE(dialog.optIOnn->isChecked());
    EXPECT_FALSE(dialog.optIOff->isChecked());
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    // Off in spite of Cancel: the withdrawal follows from the size of the data and is not a choice
    // that Cancel takes back. In the test before, with 400 records, Cancel left it on.
    EXPECT_FALSE(windows.identify[KindZScores]);
}

// Only two curve windows are open, and just these two are redrawn. The second dialog shows that an
// OK without a change redraws nothing.
TEST_F(PrefsDialogs, SeBandOptionRedrawsTheCurveCharts)
{
    windows.open({KindLCurve, KindSCurve});
    {
        frmSE dialog(state->Graph, windows);
        dialog.show();
        EXPECT_TRUE(dialog.opt[0]->isChecked());
        QTest::mouseClick(dialog.opt[2], Qt::LeftButton);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }
    // The factor is a float, so it is compared with 1.96f. The double 1.96 is another number, and
    // an exact comparison with it would fail.
    EXPECT_EQ(state->Graph.GraphSeFactor, 1.96f);
    EXPECT_EQ(state->Graph.GraphSeBand, 1);
    EXPECT_THAT(windows.refreshed, ElementsAre(KindLCurve, KindSCurve));

    // Empties the record of the first OK, so that a redraw asked for by the second one would stand
    // out.
    windows.refreshed.clear();
    frmSE again(state->Graph, windows);
    again.show();
    EXPECT_TRUE(again.opt[2]->isChecked());
    QTest::mouseClick(again.cmdOK, Qt::LeftButton);
    EXPECT_THAT(windows.refreshed, IsEmpty());
}

TEST_F(PrefsDialogs, SeBandOptionsShowTheirNumbersInTheUsersLocale)
{
    const struct {
        const char* locale;
        QStringList captions;
    } cases[] = {
        {"C", {"None", "1", "1.96", "2"}},
        {"de_DE", {"None", "1", "1,96", "2"}},
        {"fr_FR", {"None", "1", "1,96", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Has to be in force before the dialog is made, as the captions are read from a dialog
        // that is never shown. It ends with each pass, which puts back the fixture's C locale.
        const ScopedDefaultLocale user{QString::fromLatin1(c.locale)};
        frmSE dialog(state->Graph, windows);
        QStringList shown;
        for (const QRadioButton* const option : dialog.opt)
            shown << option->text();
        EXPECT_EQ(shown, c.captions);
    }
}

// Cycle counts are rounded to whole numbers before they are judged: 0.4 becomes 0 and is refused,
// 2.5 lies halfway and goes to the even 2, and 2.6 goes to 3. One refused box keeps the dialog
// open.
TEST_F(PrefsDialogs, LimitsApplyResetAndCancel)
{
    {
        frmLimits dialog(*state, messages);
        dialog.show();
        EXPECT_EQ(dialog.txtLimit[InnerCycles]->text(), QStringLiteral("10"));
        EXPECT_EQ(dialog.txtLimit[EdfTolerance]->text(), QStringLiteral("0.05"));
        type(dialog.txtLimit[InnerCycles], QStringLiteral("2.5"));
        type(dialog.txtLimit[OuterCycles], QStringLiteral("0.4"));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("Invalid number for outer cycles .")));
        EXPECT_TRUE(dialog.isVisible());
        type(dialog.txtLimit[OuterCycles], QStringLiteral("2.6"));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // FitLimits counts from 1: the inner cycles are at 1, the outer cycles at 2.
    EXPECT_EQ(state->Fit.FitLimits[1], 2);
    EXPECT_EQ(state->Fit.FitLimits[2], 3);

    frmLimits dialog(*state, messages);
    dialog.show();
    // A typed value that was never applied, there to show that Reset replaces what the boxes hold
    // as well as what is stored.
    type(dialog.txtLimit[InnerTolerance], QStringLiteral("0.5"));
    QTest::mouseClick(dialog.cmdReset, Qt::LeftButton);
    EXPECT_EQ(dialog.txtLimit[InnerCycles]->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.txtLimit[InnerTolerance]->text(), QStringLiteral("0.001"));
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    // The first dialog had stored 2 and 3. Finding 10 and 20 after Cancel means that Reset wrote
    // the defaults to the state at once and that Cancel does not undo it.
    EXPECT_EQ(state->Fit.FitLimits[1], 10);
    EXPECT_EQ(state->Fit.FitLimits[2], 20);
}

TEST_F(PrefsDialogs, LimitsCycleCountsShowTheWholeNumberApplied)
{
    // Before, Apply stored a typed 12.5 as 12 while the box said 12.5. Now Apply shows
    // each cycle count as the whole number it takes, halves going to the even neighbour,
    // and that number is stored and shown again next time.
    const struct {
        // The first pair tells the rounding rule: 12.5 goes down to 12 and 13.5 up to 14, where
        // rounding halves up would give 13 and 14. 1.5 goes to 2 under either rule, and 7.49 to 7
        // as the nearest.
        const char *inner, *outer, *shownInner, *shownOuter;
    } cases[] = {{"12.5", "13.5", "12", "14"}, {"2.6", "7.49", "3", "7"}, {"40", "1.5", "40", "2"}};
    for (const auto& c : cases) {
        // The std::string comes first because two C strings cannot be joined with +.
        SCOPED_TRACE(std::string(c.inner) + " / " + c.outer);
        frmLimits dialog(*state, messages);
        dialog.show();
        type(dialog.txtLimit[InnerCycles], QString::fromLatin1(c.inner));
        type(dialog.txtLimit[OuterCycles], QString::fromLatin1(c.outer));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.txtLimit[InnerCycles]->text(), QString::fromLatin1(c.shownInner));
        EXPECT_EQ(dialog.txtLimit[OuterCycles]->text(), QString::fromLatin1(c.shownOuter));
        EXPECT_EQ(state->Fit.FitLimits[1], QString::fromLatin1(c.shownInner).toInt());
        EXPECT_EQ(state->Fit.FitLimits[2], QString::fromLatin1(c.shownOuter).toInt());
        // This dialog is read without being shown, so its boxes must be filled from the state when
        // it is made.
        frmLimits again(*state, messages);
        EXPECT_EQ(again.txtLimit[InnerCycles]->text(), QString::fromLatin1(c.shownInner));
        EXPECT_EQ(again.txtLimit[OuterCycles]->text(), QString::fromLatin1(c.shownOuter));
    }
    EXPECT_THAT(messages.texts(), IsEmpty());
    // A count refused shows the whole number it was refused for; a text that is no number
    // stays as typed.
    frmLimits dialog(*state, messages);
    dialog.show();
    type(dialog.txtLimit[InnerCycles], QStringLiteral("0.4"));
    type(dialog.txtLimit[OuterCycles], QStringLiteral("x"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.txtLimit[InnerCycles]->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.txtLimit[OuterCycles]->text(), QStringLiteral("x"));
    EXPECT_EQ(messages.texts().back(), QStringLiteral("Invalid number for outer cycles ."));
}

// Three dialogs on the same settings: the choice in the first is dropped by Cancel, that in the
// second is stored by Apply, and Reset in the third stores zeros that Cancel does not take back.
TEST_F(PrefsDialogs, LinkApplyResetAndCancel)
{
    state->Fit.FitLink = {0, 0, 1, 0};  // [0] unused, L, M, S
    {
        frmLink dialog(state->Fit);
        dialog.show();
        EXPECT_TRUE(dialog.optMlog->isChecked());
        EXPECT_TRUE(dialog.optSden->isChecked());
        QTest::mouseClick(dialog.optSlog, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    }
    // In FitLink 1 stands for the log link and 0 for the choice shown by optSden. S is still 0, so
    // the click on the log option was held in the dialog and went with it.
    EXPECT_EQ(state->Fit.FitLink[S], 0);
    {
        frmLink dialog(state->Fit);
        dialog.show();
        QTest::mouseClick(dialog.optSlog, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdApply, Qt::LeftButton);
    }
    EXPECT_EQ(state->Fit.FitLink, (std::array<std::int32_t, 4>{0, 0, 1, 1}));
    // After Reset the dialog and the state differ: the S option still shows log while FitLink
    // already holds 0 for L, M and S.
    frmLink dialog(state->Fit);
    dialog.show();
    QTest::mouseClick(dialog.cmdReset, Qt::LeftButton);
    EXPECT_TRUE(dialog.optSlog->isChecked());  // the options keep what they show
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(state->Fit.FitLink, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

// The number of centiles, its scroll bar and the spacing are kept in step by the dialog, and the
// chart is redrawn once, at OK, not at each change on the way.
TEST_F(PrefsDialogs, CentilesEqualSpacingThroughTheBoxes)
{
    windows.open({KindCentiles});
    frmSelCent dialog(*state, windows, messages);
    dialog.show();
    EXPECT_TRUE(dialog.optEqual->isChecked());
    EXPECT_FALSE(dialog.GrdUequal->isVisible());
    // The bar runs against the count, with value = 31 - count: the 7 centiles of the defaults
    // stand at 24, and the largest count, 30, at 1.
    EXPECT_EQ(dialog.VScrollEqual->value(), 24);
    // The message comes while typing, without OK: "3" is accepted, and the second key makes 31,
    // one too many. The box then falls back to 30 and the bar follows.
    type(dialog.txtEqual, QStringLiteral("31"));
    EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("The number of centiles is outside the range 1 to 30.")));
    EXPECT_EQ(dialog.txtEqual->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog.VScrollEqual->value(), 1);
    dialog.VScrollEqual->setValue(24);  // the bar moved: 7 centiles
    EXPECT_EQ(dialog.txtEqual->text(), QStringLiteral("7"));
    type(dialog.txtSpace, QStringLiteral("0.5"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(state->Cent.CentCount, 7);
    // CentZ counts from 1, so element 0 is skipped. The centiles lie evenly about the median:
    // number j of 7 is (j - 4) x 0.5, from -1.5 to 1.5. These steps are exact in a float, so exact
    // comparison works.
    EXPECT_THAT(std::vector<float>(state->Cent.CentZ.begin() + 1, state->Cent.CentZ.end()),
                ElementsAre(-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f));
    EXPECT_THAT(windows.refreshed, ElementsAre(KindCentiles));
}

// Goes through the list of centiles as a user does: cells typed over, a bad value refused, the
// column switched to SD scores, and OK pressed while it shows them.
TEST_F(PrefsDialogs, CentilesListTypedIntoTheGrid)
{
    frmSelCent dialog(*state, windows, messages);
    dialog.show();
    QTest::mouseClick(dialog.optUnequal, Qt::LeftButton);
    EXPECT_TRUE(dialog.GrdUequal->isVisible());
    // Row 0 of the grid holds the headings, so the seven centiles are in rows 1 to 7.
    EXPECT_EQ(dialog.GrdUequal->text(0, 1), QStringLiteral("Centile"));
    EXPECT_EQ(dialog.GrdUequal->text(7, 1), QStringLiteral("97."));
    // Row 1 typed over: the editor opens on the key and the Down key ends it there.
    QTableWidget* const table = dialog.GrdUequal->table();
    // Types into the current cell. The first key must go to the table, which opens the editor
    // Text1 on it; the rest goes to the editor itself. For a text of one character the rest is
    // empty and nothing more is sent.
    const auto typeCell = [&](const QString& text) {
        QTest::keyClicks(table, text.left(1));
        QCoreApplication::processEvents();  // the first key reaches the editor
        QTest::keyClicks(dialog.Text1, text.mid(1));
    };
    dialog.GrdUequal->setCurrentCell(1, 1);
    table->setFocus();
    typeCell(QStringLiteral("5"));
    ASSERT_TRUE(dialog.Text1->isVisible());
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("5"));
    QTest::keyClick(dialog.Text1, Qt::Key_Down);
    EXPECT_EQ(dialog.GrdUequal->text(1, 1), QStringLiteral("5"));
    // Down has ended the edit and also moved one row on. The next typeCell relies on this: it
    // writes into row 2 without choosing a cell.
    EXPECT_EQ(dialog.GrdUequal->row(), 2);
    // A centile above 100 is refused and the cell keeps its text.
    typeCell(QStringLiteral("101"));
    QTest::keyClick(dialog.Text1, Qt::Key_Down);
    // The value is judged when the edit ends, not at each key, so 101 can be typed in full before
    // it is refused.
    EXPECT_EQ(messages.texts().back(), QStringLiteral("Centiles outside range 0 to 100."));
    EXPECT_EQ(dialog.GrdUequal->text(2, 1), QStringLiteral("10."));

    // A click on the value column's header shows SD scores.
    QWidget* const header = table->horizontalHeader()->viewport();
    // The click goes to the header's viewport, since that is the widget in a scroll area that
    // receives the mouse.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
    EXPECT_EQ(dialog.GrdUequal->text(0, 1), QStringLiteral("SD score"));
    EXPECT_EQ(dialog.GrdUequal->text(1, 1), QStringLiteral("-1.64485"));  // z of 5%
    // A value cell does not switch the column.
    dialog.GrdUequal_MouseDown(false, false);
    dialog.GrdUequal_Click();
    EXPECT_EQ(dialog.GrdUequal->text(0, 1), QStringLiteral("SD score"));

    // OK is pressed with SD scores showing. The tolerances below leave room for the rounding of
    // the column: -1.64485 as shown is less than 4e-6 from the z of 5%, inside the 1e-5 allowed.
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_EQ(state->Cent.CentCount, 7);
    // 5 (typed over the 3), 10, 25 ... 97: the z of 5% and of 10%, from tables.
    EXPECT_NEAR(state->Cent.CentZ[1], -1.6448536, 1e-5);
    EXPECT_NEAR(state->Cent.CentZ[2], -1.2815516, 1e-5);
    EXPECT_NEAR(state->Cent.CentUsedPct[1], 5.0, 1e-4);  // row order kept
}

TEST_F(PrefsDialogs, CentilesCancelKeepsTheSelection)
{
    // A copy, not a reference, or the comparison after Cancel would hold the list against itself.
    const std::vector<float> before = state->Cent.CentZ;
    frmSelCent dialog(*state, windows, messages);
    dialog.show();
    QTest::mouseClick(dialog.optUnequal, Qt::LeftButton);
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    // Mode 0 is the list and mode 1 equal spacing. Cancel does not bring the mode back; what it
    // protects is the centiles in CentZ and the chart.
    EXPECT_EQ(state->Cent.CentSelectMode, 0);  // the option acted at once
    EXPECT_EQ(state->Cent.CentZ, before);
    EXPECT_THAT(windows.refreshed, IsEmpty());
}

TEST_F(PrefsDialogs, ABoxShowsTheStartOfANumberWiderThanItself)
{
    // Before, a box filled when its dialog opened showed the end of a long number: an
    // outer tolerance of 1E-45 as "0000000000000000001", a spacing of 2.6666666 as
    // "6666666".
    state->Fit.FitTolerances[3] = 1e-45;
    state->Cent.CentEqualStep = 2.6666666;
    frmLimits limits(*state, messages);
    frmSelCent centiles(*state, windows, messages);
    for (QLineEdit* const box : {limits.txtLimit[OuterTolerance], centiles.txtSpace}) {
        SCOPED_TRACE(box->text().toStdString());
        box->window()->show();
        // Only a window that is really on the screen has its final layout, and the widths measured
        // below depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box->window()));
        box->grab();  // drawn: the box has scrolled to where it shows its text from
        const QString text = box->text();
        // Guards against a pass that proves nothing: with a narrow font or a wide box the whole
        // number would fit, and its start would show in any case.
        ASSERT_GT(box->fontMetrics().horizontalAdvance(text), box->contentsRect().width())
            << "the number fits its box: nothing to show";
        EXPECT_EQ(box->cursorPosition(), 0);
        // The text is drawn from its first character: the cursor, before it, stands at
        // the box's left edge and not past the first three characters.
        EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->fontMetrics().horizontalAdvance(text.left(3)));
    }
    EXPECT_TRUE(limits.txtLimit[OuterTolerance]->text().startsWith(QStringLiteral("0.0000")));
    EXPECT_EQ(centiles.txtSpace->text(), QStringLiteral("2.6666666"));

    // What the user types stays where the user's cursor is: after the last key.
    type(centiles.txtSpace, QStringLiteral("1.2345678901234"));
    // The text has 15 characters, so 15 is the place after the last one.
    EXPECT_EQ(centiles.txtSpace->cursorPosition(), 15);
    // A plain QLineEdit leaves the cursor at the end after setText. Position 0 shows that a text
    // set by the program is brought back to its start, even after the user has typed in the box.
    centiles.txtSpace->setText(QStringLiteral("2.5432109876543"));
    EXPECT_EQ(centiles.txtSpace->cursorPosition(), 0);
}

TEST_F(PrefsDialogs, ASpacingAHairOverTheWidestIsRefusedWithFiguresThatDiffer)
{
    // Before: "A spacing of 2.666667 puts the outer of 7 centiles 8 SD ... can be at
    // most 2.666667.": the figures of a refused spacing read as the ones allowed.
    frmSelCent dialog(*state, windows, messages);
    dialog.show();
    // The count comes first because the widest spacing depends on it: the outer of 7 centiles lies
    // 3 steps from the median, and 3 x 2.6666667 = 8.0000001, just beyond 8 SD.
    type(dialog.txtEqual, QStringLiteral("7"));
    type(dialog.txtSpace, QStringLiteral("2.6666667"));  // 8 x 2 / 6 = 2.666...: a hair over
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    // An assertion, since front() on an empty list is undefined.
    ASSERT_EQ(messages.texts().size(), 1u);
    const QString text = messages.texts().front();
    static const QRegularExpression form(QStringLiteral(
        "^A spacing of (\\S+) puts the outer of 7 centiles (\\S+) SD from the median, where no "
        "centile can be drawn\\. The spacing between 7 centiles can be at most (\\S+)\\.$"));
    const QRegularExpressionMatch figures = form.match(text);
    ASSERT_TRUE(figures.hasMatch()) << text.toStdString();
    // Each figure reads as on its side of the limit: the spacing above the widest one
    // (8 x 2 / 6), the outer centile beyond 8 SD.
    const double step = figures.captured(1).toDouble();
    const double outer = figures.captured(2).toDouble();
    const double widest = figures.captured(3).toDouble();
    // The two figures differ by only about 3.3e-8. At six decimals both would read 2.666667 and
    // this would fail, so the message has to print enough digits to keep them apart.
    EXPECT_GT(step, widest) << text.toStdString();
    EXPECT_GT(outer, 8.0) << text.toStdString();
    // This tolerance is wider than the gap between the refused and the widest spacing, so it only
    // ties the figure to the formula; the order of the two is checked above.
    EXPECT_NEAR(widest, 8.0 * 2.0 / 6.0, 1e-7);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// ---- With a real fit ------------------------------------------------------------------

class PrefsWithFit : public ModelFixture {};

// The same data are fitted twice from one model dialog, with the link changed in between, so a
// difference between the fits comes from the link.
TEST_F(PrefsWithFit, LogLinksChosenInTheLinkDialogAreFitted)
{
    frmModel& f = openModel();
    press(f.cmdFit);
    ASSERT_EQ(app->Fit.FitFailed, 0);
    // FitResult[5] is used as it stands, without the factor -2 that makes it a deviance. Both fits
    // are read the same way, so comparing them is not affected.
    const double identityDeviance = app->Fit.FitResult[5];
    // A copy, because the second fit puts its own M in the same place.
    const std::vector<double> identityM = app->Fit.FitM;
    {
        frmLink dialog(app->Fit);
        dialog.show();
        QTest::mouseClick(dialog.optMlog, Qt::LeftButton);
        QTest::mouseClick(dialog.optSlog, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdApply, Qt::LeftButton);
    }
    // The model dialog has stayed open all along. Its Fit has to pick up the links from the state
    // when pressed, not when the dialog was opened.
    press(f.cmdFit);
    ASSERT_EQ(app->Fit.FitFailed, 0);
    // FitUsed holds what the fit ran with, while FitLink itself would show the choice even if the
    // fit had ignored it.
    EXPECT_EQ(app->Fit.FitUsed.FitLink[M], 1);
    EXPECT_EQ(app->Fit.FitUsed.FitLink[S], 1);
    // The history marks M and S as fitted with the log link.
    const QString line = app->Mon.MonLines[app->Mon.MonCount].text;
    // The marks for L, M and S stand seven characters apart, at 6, 13 and 20. That of L is blank
    // because only the links of M and S were changed.
    EXPECT_EQ(line.mid(6, 1), QStringLiteral(" "));
    EXPECT_EQ(line.mid(13, 1), QStringLiteral("*"));
    EXPECT_EQ(line.mid(20, 1), QStringLiteral("*"));
    // A different model of the same data: the fit changed, and is still close.
    EXPECT_NE(app->Fit.FitResult[5], identityDeviance);
    EXPECT_NEAR(app->Fit.FitResult[5], identityDeviance, std::fabs(identityDeviance) * 0.05);
    // The median is near the identity link's (most apart at the steep young end, where
    // the two scales smooth differently), and follows the simulated curve.
    ASSERT_EQ(app->Fit.FitM.size(), identityM.size());
    // Counts from 1, as these arrays do, and takes every 20th element: a sample over the whole age
    // range, not each record.
    for (std::size_t i = 1; i < app->Fit.FitAge.size(); i += 20) {
        EXPECT_NEAR(app->Fit.FitM[i], identityM[i], identityM[i] * 0.04);
        EXPECT_NEAR(app->Fit.FitM[i], growth(app->Fit.FitAge[i]), growth(app->Fit.FitAge[i]) * 0.05);
    }
}

// Checks that OK in the centiles dialog also recomputes the centile curves of the standing fit,
// with no new fit, by working out the values again from the L, M and S curves.
TEST_F(PrefsWithFit, CentileTablesFollowTheSelection)
{
    frmModel& f = openModel();
    press(f.cmdFit);
    // The curves compared below exist only if the fit can give centiles, so the test stops here if
    // it cannot.
    ASSERT_EQ(app->Cent.CentUnavailable, FlagFalse);
    RecordingWindows windows(&app->Graph);
    frmSelCent dialog(*app, windows, messages);
    dialog.show();
    // Three centiles two SD apart lie at z = -2, 0 and 2.
    type(dialog.txtEqual, QStringLiteral("3"));
    type(dialog.txtSpace, QStringLiteral("2"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    ASSERT_EQ(app->Curve.CurveCent.last1(), 3);
    // Row j is M (1 + L S z)^(1/L) of the grid's curves at z = -2, 0, 2.
    for (std::int32_t i = 1; i <= CurvePoints; i += 25) {
        // The formula divides by L. The data are simulated with L = 0.5, well away from 0, where
        // the power would have to give way to an exponential.
        const double l = app->Curve.CurveL[i], m = app->Curve.CurveM[i], s = app->Curve.CurveS[i];
        const int zs[] = {-2, 0, 2};
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(app->Curve.CurveCent(j, i), m * std::pow(1 + l * s * zs[j - 1], 1 / l), 1e-3 * m);
    }
}

// Pictures for a person to look at, made only when LMS_SCREENS_DIR names a folder.
TEST_F(PrefsWithFit, Screens)
{
    const QString target = ScreensFolder();
    // Leaves before the model is opened, so an ordinary run does not spend time on a fit for
    // pictures nobody asked for.
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    frmModel& f = openModel();
    press(f.cmdFit);
    RecordingWindows windows(&app->Graph);
    windows.openAll();
    // Shows the dialog with show(), which returns at once where exec() would wait for a user, and
    // lets pending events lay it out before the picture is taken.
    const auto save = [&](QWidget& dialog, const char* name) {
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QDir(target).filePath(QString::fromLatin1(name))));
    };

    app->Graph.GraphEditKind = KindMCurve;
    app->Graph.GraphXManual[KindMCurve] = 1;
    app->Graph.GraphXMin[KindMCurve] = 0;
    app->Graph.GraphXMax[KindMCurve] = 20;
    app->Graph.GraphXTicks[KindMCurve] = 4;
    app->Graph.GraphYTitle[KindMCurve] = QStringLiteral("M");
    app->Graph.GraphXTitle[KindMCurve] = QStringLiteral("Age");
    {
        frmGEdit dialog(*app, windows, messages, main.get());
        save(dialog, "graph-edit-scale.png");
        dialog.SSTabG->setCurrentIndex(0);
        save(dialog, "graph-edit-title.png");
    }
    // Back to the data plot, because the identification tab photographed here is disabled for a
    // curve.
    app->Graph.GraphEditKind = KindDataPlot;
    {
        frmGEdit dialog(*app, windows, messages, main.get());
        dialog.SSTabG->setCurrentIndex(2);
        save(dialog, "graph-edit-identify.png");
    }
    {
        frmSE dialog(app->Graph, windows, main.get());
        save(dialog, "se-band.png");
    }
    {
        const ScopedDefaultLocale german(QStringLiteral("de_DE"));
        frmSE dialog(app->Graph, windows, main.get());
        save(dialog, "se-band-de.png");
    }
    {
        frmSelCent dialog(*app, windows, messages, main.get());
        save(dialog, "centiles-equal.png");
        QTest::mouseClick(dialog.optUnequal, Qt::LeftButton);
        save(dialog, "centiles-list.png");
    }
    {
        frmLimits dialog(*app, messages, main.get());
        save(dialog, "limits.png");
        // Apply with a fractional count and a tolerance of 0: the count shows the whole
        // number taken, the dialog stays open for the tolerance.
        type(dialog.txtLimit[InnerCycles], QStringLiteral("12.5"));
        type(dialog.txtLimit[EdfTolerance], QStringLiteral("0"));
        press(dialog.cmdOK);
        save(dialog, "limits-count-rounded.png");
        // The refused tolerance has left a message. It is expected here and must not count in the
        // check at the end that no other dialog gave one.
        messages.clear();
        dialog.reject();
    }
    {
        frmLink dialog(app->Fit, main.get());
        save(dialog, "link.png");
    }
    // The dialogs whose boxes hold fractions, in a locale whose decimal separator is
    // neither "." nor ",": Arabic (Egypt), U+066B.
    const ScopedDefaultLocale arabic(QStringLiteral("ar_EG"));
    // The range gets fractions so that the boxes have a decimal separator to show. The manual
    // scale set for this graph further up still holds.
    app->Graph.GraphEditKind = KindMCurve;
    app->Graph.GraphXMin[KindMCurve] = 0.5f;
    app->Graph.GraphXMax[KindMCurve] = 19.75f;
    {
        frmGEdit dialog(*app, windows, messages, main.get());
        save(dialog, "graph-edit-scale-ar.png");
    }
    {
        frmSE dialog(app->Graph, windows, main.get());
        save(dialog, "se-band-ar.png");
    }
    // The click on the list option above stored mode 0 at once. Equal spacing has to be set again,
    // or the first picture would show the list.
    app->Cent.CentSelectMode = 1;
    app->Cent.CentEqualStep = 2.0 / 3.0;
    {
        frmSelCent dialog(*app, windows, messages, main.get());
        save(dialog, "centiles-equal-ar.png");
        QTest::mouseClick(dialog.optUnequal, Qt::LeftButton);
        save(dialog, "centiles-list-ar.png");
    }
    app->Fit.FitTolerances[2] = 0.0125;
    {
        frmLimits dialog(*app, messages, main.get());
        save(dialog, "limits-ar.png");
    }
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
}

}  // namespace

// ---- From the menus, kept at Exit ------------------------------------------------------

namespace {

class PrefsMenu : public DesktopFixture {};

// The whole way of a preference: chosen in a dialog from the menu, held in the state, written at
// Exit and read at the next start.
TEST_F(PrefsMenu, PreferencesChosenFromTheMenuAreWrittenAtExit)
{
    start();
    // The script has to be in place before the menu item is triggered, because a modal dialog
    // keeps trigger() from returning until it is closed.
    modals.script([](QDialog& dialog) {
        // A cast to a reference throws if the menu opened some other dialog, so a wrongly
        // connected item cannot pass unnoticed.
        auto& limits = dynamic_cast<frmLimits&>(dialog);
        limits.txtLimit[InnerCycles]->setText(QStringLiteral("15"));
        limits.txtLimit[EdfTolerance]->setText(QStringLiteral("0.02"));
        limits.cmdOK->click();
    });
    main->mnuEditPItem[PrefLimits]->trigger();
    modals.script([](QDialog& dialog) {
        auto& link = dynamic_cast<frmLink&>(dialog);
        link.optSlog->click();
        link.cmdApply->click();
    });
    main->mnuEditPItem[PrefLink]->trigger();
    modals.script([](QDialog& dialog) {
        auto& centiles = dynamic_cast<frmSelCent&>(dialog);
        centiles.txtEqual->setText(QStringLiteral("5"));
        centiles.txtSpace->setText(QStringLiteral("0.5"));
        centiles.cmdOK->click();
    });
    main->mnuEditPItem[PrefCentiles]->trigger();
    modals.script([](QDialog& dialog) {
        auto& se = dynamic_cast<frmSE&>(dialog);
        // Option 3 is the band of 2 standard errors, seen below as the factor 2.
        se.opt[3]->click();
        se.cmdOK->click();
    });
    main->mnuEditPItem[PrefSeBand]->trigger();
    EXPECT_EQ(app->Fit.FitLink[S], 1);
    EXPECT_EQ(app->Graph.GraphSeFactor, 2.0f);

    main->mnuExitItem[1]->trigger();
    EXPECT_EQ(ended, 1);
    const QStringList limits = read(QStringLiteral("limits")).split(QStringLiteral("\r\n"));
    // Lines up to index 4 are read below, so a shorter file has to stop the test here.
    ASSERT_GE(limits.size(), 5);
    EXPECT_EQ(limits[0], QStringLiteral("15"));
    // Not touched in the dialog: the default of 20 outer cycles is written along with the changed
    // values.
    EXPECT_EQ(limits[1], QStringLiteral("20"));
    EXPECT_EQ(limits[4], QStringLiteral("0.02"));
    // Equal spacing: the mode, the count and the step.
    EXPECT_EQ(read(QStringLiteral("prefsds")), QStringLiteral("1\r\n5\r\n0.5\r\n"));

    // The next start reads them back.
    main.reset();
    *app = AppState();
    // The window and the old state are gone, so values that differ from the defaults, such as 15
    // where the default is 10, can only have come from the files.
    start();
    EXPECT_EQ(app->Fit.FitLimits[1], 15);
    EXPECT_EQ(app->Fit.FitTolerances[4], 0.02);
    EXPECT_EQ(app->Cent.CentCount, 5);
    // Worked out again from the stored count and step: the first of 5 centiles is two steps of 0.5
    // below the median, at -1.
    EXPECT_FLOAT_EQ(app->Cent.CentZ[1], -1.0f);
}

}  // namespace
