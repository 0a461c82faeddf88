/*
 * Drives the graph editing dialog from opening to OK and checks what it leaves in the graph
 * settings, which windows it redraws and which message it shows. A test sets GraphEditKind,
 * Form_Load turns the settings into a view, the view becomes an input that the test alters, and
 * cmdOK_Click either refuses that input or stores it. The windows and messages are recording
 * doubles, and the windows hold a pointer to the same GraphState that the dialog edits. Tests that
 * look at the opening view or leave without OK build the dialog themselves instead of calling
 * ok().
 */
#include "model/graph_edit.h"

#include "data/app_state.h"
#include "data/graph_settings.h"
#include "model/chart_fill.h"
#include "support/graph_edit_input.h"
#include "support/recording_messages.h"
#include "support/recording_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

// GoogleTest builds a new fixture for each TEST_F, so settings grouped or frozen by one test do
// not reach the next. Within a test they carry over from one ok() to the next, which the grouping
// tests rely on.
class GraphEditTest : public testing::Test {
protected:
    GraphEditTest() : state(std::make_unique<AppState>()), windows(&state->Graph)
    {
        // Kinds count from 1, so place 0 of the per-kind tables is not filled. The left title and
        // its style get known values because the title test compares later edits with them.
        for (int k = 1; k <= GraphKindCount; ++k) {
            g().GraphXTitle[k] = QStringLiteral("Age");
            g().GraphYTitle[k] = QStringLiteral("Y");
            g().GraphYTitleStyle[k] = 1;
        }
        // Well below the 32000 records from which identification is withdrawn, so tests that
        // switch it off find it offered.
        state->Work.WorkCount = 400;
    }

    GraphState& g() { return state->Graph; }

    // Form_Load for the kind, then OK with the controls as loaded, changed by edit.
    bool ok(int kind, const std::function<void(GraphEditInput&)>& edit)
    {
        g().GraphEditKind = static_cast<std::int16_t>(kind);
        GraphEdit dialog(*state, windows, messages);
        // The input starts from the loaded view, so an edit that changes nothing is a plain OK. An
        // edit can also check what the dialog opened with before altering it, as several tests do.
        GraphEditInput in = InputAsLoaded(dialog.Form_Load());
        edit(in);
        const bool closed = dialog.cmdOK_Click(in);
        // Copied before the dialog goes out of scope, so a test can read the changes of its latest
        // ok() after the call.
        changes = dialog.changes();
        return closed;
    }

    // Turns a per-kind flag table into the set of kinds whose flag is exactly 1. Comparing whole
    // sets makes a kind that wrongly joined a group fail the test just as a missing one does.
    std::set<int> kindsWith(const std::array<std::int16_t, GraphKindCount + 1>& flags)
    {
        std::set<int> kinds;
        for (int k = 1; k <= GraphKindCount; ++k)
            if (flags[k] == 1)
                kinds.insert(k);
        return kinds;
    }

    // Must stay declared before windows: members are initialised in declaration order, and the
    // constructor passes the address of state->Graph to windows.
    std::unique_ptr<AppState> state;
    RecordingWindows windows;
    RecordingMessages messages;
    GraphEditChanges changes;
};

// The leading true marks the range as the user's own. The three texts are passed on unparsed, so
// that entries such as "nan" or an empty box reach the dialog's own checks.
AxisEdit user(const char* min, const char* max, const char* intervals)
{
    return {true, QString::fromLatin1(min), QString::fromLatin1(max), QString::fromLatin1(intervals)};
}

// Every table of GraphSettings, to show that a refused OK stored nothing.
auto settingsOf(const GraphState& g)
{
    // make_tuple copies the tables, so the result keeps the old values while the dialog works on
    // the originals; std::tie would only refer to them. GraphEditKind is left out because ok()
    // itself writes it before the dialog opens.
    return std::make_tuple(g.GraphTitlesSet, g.GraphXManual, g.GraphYManual, g.GraphYTitleStyle,
                           g.GraphTitle, g.GraphXTitle, g.GraphYTitle, g.GraphXTicks, g.GraphYTicks,
                           g.GraphXMin, g.GraphXMax, g.GraphYMin, g.GraphYMax, g.GraphAllX, g.GraphAllY,
                           g.GraphQKurtosisOff);
}

TEST_F(GraphEditTest, EveryIntervalCountTheDialogTakesIsDrawnAsAsked)
{
    for (const char* intervals : {"50", "51", "100"}) {
        SCOPED_TRACE(intervals);
        ASSERT_TRUE(ok(KindMCurve, [&](GraphEditInput& in) {
            in.x = user("0", "20", intervals);
            in.y = user("40", "190", intervals);
        }));
        const int asked = QString::fromLatin1(intervals).toInt();
        // ApplyAxisScale is given no kind, so the M curve's axes have to be loaded into the graph
        // state first.
        LoadAxis(KindMCurve, g());
        chart::ChartModel chart;
        ApplyAxisScale(chart, g(), {});
        EXPECT_EQ(chart.displayXAxis().intervals, asked);
        EXPECT_EQ(chart.displayYAxis().intervals, asked);
        EXPECT_EQ(chart.layout().x.intervals, asked);
    }
}

TEST_F(GraphEditTest, ValidationChecksXThenYAndStoresNothingOnAFault)
{
    // Interval counts are judged after rounding, with halves going to the even neighbour: 0.5
    // becomes 0 and is refused, 1.5 becomes 2, and 100.5 becomes 100, which is still accepted
    // while 101 is not. Within an axis the range comes before the intervals: three empty boxes
    // give the message about values.
    const struct {
        const char* name;
        AxisEdit x, y;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"empty X boxes", user("", "", ""), {}, "Invalid values for X axis."},
        {"minimum above maximum", user("10", "5", "5"), {}, "Invalid values for X axis."},
        {"minimum equal to maximum", user("5", "5", "5"), {}, nullptr},
        {"infinity", user("inf", "5", "5"), {}, "Invalid values for X axis."},
        {"not a number", user("0", "nan", "5"), {}, "Invalid values for X axis."},
        {"beyond single precision", user("0", "1e39", "5"), {}, "Invalid values for X axis."},
        {"largest single is fine", user("-3.4e38", "3.4e38", "5"), {}, nullptr},
        {"intervals missing", user("0", "5", ""), {}, "Invalid values for intervals of X axis."},
        {"no interval", user("0", "5", "0"), {}, "Invalid values for intervals of X axis."},
        {"negative intervals", user("0", "5", "-4"), {}, "Invalid values for intervals of X axis."},
        {"half rounds to even 0", user("0", "5", "0.5"), {}, "Invalid values for intervals of X axis."},
        {"half rounds to even 2", user("0", "5", "1.5"), {}, nullptr},
        {"too many intervals", user("0", "5", "101"), {}, "Invalid values for intervals of X axis."},
        {"hundred and a half rounds to 100", user("0", "5", "100.5"), {}, nullptr},
        {"intervals infinite", user("0", "5", "inf"), {}, "Invalid values for intervals of X axis."},
        {"X valid, Y invalid", user("0", "20", "4"), user("3", "1", "4"), "Invalid values for Y axis."},
        {"X and Y invalid: X first", user("9", "1", "4"), user("3", "1", "4"), "Invalid values for X axis."},
        {"Y intervals", user("0", "20", "4"), user("1", "3", "200"), "Invalid values for intervals of Y axis."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = settingsOf(g());
        // Cleared for each row, since the texts are compared as a whole and an earlier refusal
        // would still be among them.
        messages = RecordingMessages();
        // The title and the shared X box change along with the axes, so a dialog that stored
        // either one before finding the fault would no longer match the copy taken above.
        const bool closed = ok(KindMCurve, [&](GraphEditInput& in) {
            in.x = c.x;
            in.y = c.y;
            in.allXChecked = true;
            in.title = QStringLiteral("changed too");
        });
        if (c.message == nullptr) {
            EXPECT_TRUE(closed);
            EXPECT_THAT(messages.texts(), IsEmpty());
        } else {
            EXPECT_FALSE(closed);
            // Matches exactly one message, so the row with both axes faulty also fails if a
            // message for Y follows the one for X.
            EXPECT_THAT(messages.texts(), ElementsAre(QString::fromLatin1(c.message)));
            EXPECT_EQ(settingsOf(g()), before);
            EXPECT_EQ(messages.entries()[0].title, ProgramTitle);
            EXPECT_EQ(messages.entries()[0].icon, Messages::Icon::Exclamation);
        }
        // Back to a clean table for the next row.
        state->Graph = GraphState();
        // The new GraphState has lost the titles and styles set by the constructor. It was
        // assigned in place, so the pointer held by windows still points to it.
        for (int k = 1; k <= GraphKindCount; ++k) {
            g().GraphXTitle[k] = QStringLiteral("Age");
            g().GraphYTitle[k] = QStringLiteral("Y");
            g().GraphYTitleStyle[k] = 1;
        }
    }
}

TEST_F(GraphEditTest, StoredRangeIsTheTypedOneWithIntervalsRoundedHalfToEven)
{
    // 2.5 and 12.75 have exact single-precision values, so the stored limits can be compared
    // without a tolerance. The interval text 2.5 lies halfway between 2 and 3 and goes to the even
    // 2, while 3.5 below goes to 4.
    EXPECT_TRUE(ok(KindQTests, [](GraphEditInput& in) { in.x = user("2.5", "12.75", "2.5"); }));
    EXPECT_EQ(g().GraphXManual[KindQTests], 1);
    EXPECT_EQ(g().GraphXMin[KindQTests], 2.5f);
    EXPECT_EQ(g().GraphXMax[KindQTests], 12.75f);
    EXPECT_EQ(g().GraphXTicks[KindQTests], 2);
    EXPECT_TRUE(ok(KindQTests, [](GraphEditInput& in) { in.x = user("0", "1", "3.5"); }));
    EXPECT_EQ(g().GraphXTicks[KindQTests], 4);

    // The next opening shows the stored range as plain numbers.
    g().GraphEditKind = KindQTests;
    GraphEdit dialog(*state, windows, messages);
    // The view is built from the stored settings, not from the typed text, so the intervals read 4
    // although 3.5 was entered. The Y axis was never given a range and opens with empty boxes.
    const GraphEditView v = dialog.Form_Load();
    EXPECT_TRUE(v.x.user);
    EXPECT_EQ(v.x.min, QStringLiteral("0"));
    EXPECT_EQ(v.x.max, QStringLiteral("1"));
    EXPECT_EQ(v.x.intervals, QStringLiteral("4"));
    EXPECT_FALSE(v.y.user);
    EXPECT_TRUE(v.y.min.isEmpty());
}

// For every kind: a user range on both axes with both "Change" boxes ticked reaches the
// kinds that share the axis, and every open window that shows one of them is redrawn.
TEST_F(GraphEditTest, SharedGroupMatrixForAllTenKinds)
{
    // Kinds 3 and 4 belong to neither group, so their ranges stay their own. The measurement group
    // lies wholly inside the age group, which is why editing kind 1, 6 or 8 redraws no more
    // windows than editing kind 2.
    const std::set<int> ageGroup = {1, 2, 5, 6, 7, 8, 9, 10};
    const std::set<int> measureGroup = {1, 6, 8};
    const struct {
        int kind;
        std::set<int> x, y;
        std::set<int> redrawn;
    } cases[] = {
        {1, ageGroup, measureGroup, {1, 2, 5, 6, 7, 8, 9, 10}},
        {2, ageGroup, {2}, {1, 2, 5, 6, 7, 8, 9, 10}},
        {3, {3}, {3}, {3}},
        {4, {4}, {4}, {4}},
        {5, ageGroup, {5}, {1, 2, 5, 6, 7, 8, 9, 10}},
        {6, ageGroup, measureGroup, {1, 2, 5, 6, 7, 8, 9, 10}},
        {7, ageGroup, {7}, {1, 2, 5, 6, 7, 8, 9, 10}},
        {8, ageGroup, measureGroup, {1, 2, 5, 6, 7, 8, 9, 10}},
        {9, ageGroup, {9}, {1, 2, 5, 6, 7, 8, 9, 10}},
        {10, ageGroup, {10}, {1, 2, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        state->Graph = GraphState();
        windows = RecordingWindows(&state->Graph);
        windows.openAll();
        g().GraphEditKind = static_cast<std::int16_t>(c.kind);
        GraphEdit dialog(*state, windows, messages);
        const GraphEditView v = dialog.Form_Load();
        // A shared box is enabled only where the axis has other kinds to share with: kind 2 offers
        // it for X but not for Y, and kinds 3 and 4 for neither.
        EXPECT_EQ(v.allXEnabled, c.x.size() > 1);
        EXPECT_EQ(v.allYEnabled, c.y.size() > 1);
        GraphEditInput in;
        in.x = user("1", "19", "6");
        in.y = user("40", "140", "5");
        in.allXChecked = v.allXEnabled;
        in.allYChecked = v.allYEnabled;
        in.orientation = 1;
        ASSERT_TRUE(dialog.cmdOK_Click(in));
        EXPECT_EQ(kindsWith(g().GraphXManual), c.x);
        EXPECT_EQ(kindsWith(g().GraphYManual), c.y);
        for (const int k : c.x) {
            EXPECT_EQ(g().GraphXMin[k], 1.0f);
            EXPECT_EQ(g().GraphXMax[k], 19.0f);
            EXPECT_EQ(g().GraphXTicks[k], 6);
        }
        for (const int k : c.y)
            EXPECT_EQ(g().GraphYMax[k], 140.0f);
        // Duplicates count in this match, so a window that shares both axes, such as kind 6, must
        // be redrawn once and not once per axis.
        EXPECT_THAT(windows.refreshed, UnorderedElementsAreArray(c.redrawn));
        EXPECT_EQ(windows.refreshed.front(), c.kind);  // the edited window first
    }
}

TEST_F(GraphEditTest, LeavingTheGroup)
{
    windows.openAll();
    ASSERT_TRUE(ok(KindMCurve, [](GraphEditInput& in) {
        in.x = user("0", "18", "6");
        in.allXChecked = true;
    }));
    ASSERT_EQ(kindsWith(g().GraphXManual), (std::set<int>{1, 2, 5, 6, 7, 8, 9, 10}));

    // Unchecked with the range kept: the rest of the group scales itself again.
    windows.refreshed.clear();
    // The box opens ticked because the first OK grouped the axis. Only the box changes here, so
    // kind 6 keeps its range and its own window needs no redraw, while the other seven go back to
    // automatic scaling.
    ASSERT_TRUE(ok(KindMCurve, [](GraphEditInput& in) {
        EXPECT_TRUE(in.allXChecked);
        in.allXChecked = false;
    }));
    EXPECT_EQ(kindsWith(g().GraphXManual), (std::set<int>{6}));
    EXPECT_EQ(g().GraphAllX, 0);
    EXPECT_TRUE(changes.otherX);
    EXPECT_THAT(windows.refreshed, UnorderedElementsAreArray({1, 2, 5, 7, 8, 9, 10}));

    // Group again, then unchecked while the edited kind goes to Autoscale: only it does.
    ASSERT_TRUE(ok(KindLCurve, [](GraphEditInput& in) {
        in.x = user("0", "18", "6");
        in.allXChecked = true;
    }));
    // Here the edited kind gives up its range in the same OK that unticks the box. The others then
    // keep theirs, unlike in the step above, so only kind 5 drops out of the set.
    ASSERT_TRUE(ok(KindLCurve, [](GraphEditInput& in) {
        in.x = AxisEdit{};
        in.allXChecked = false;
    }));
    EXPECT_EQ(kindsWith(g().GraphXManual), (std::set<int>{1, 2, 6, 7, 8, 9, 10}));
}

TEST_F(GraphEditTest, AutomaticKindOfAGroupedAxisOpensUncheckedAndReleasesTheGroup)
{
    // Sets up a grouped axis whose edited kind has no user range, a mix written directly into the
    // state. The dialog must open unticked, and a plain OK then ends the grouping.
    g().GraphAllX = 1;
    g().GraphXManual[KindDataPlot] = 1;
    g().GraphXManual[KindSCurve] = 0;
    windows.open({KindDataPlot, KindSCurve, KindCentiles, KindQTests});
    ASSERT_TRUE(ok(KindSCurve, [](GraphEditInput& in) { EXPECT_FALSE(in.allXChecked); }));
    EXPECT_EQ(g().GraphAllX, 0);
    EXPECT_EQ(g().GraphXManual[KindDataPlot], 1);  // settings of the others stay
    EXPECT_FALSE(changes.x);
    // Centiles is redrawn as a member of the age group although it has no user range. Q Tests is
    // open too but outside the group, and the unchanged S curve is not redrawn.
    EXPECT_THAT(windows.refreshed, UnorderedElementsAreArray({KindDataPlot, KindCentiles}));
}

TEST_F(GraphEditTest, DataPlotMeasureRangeReachesMCurveAndCentilesOnly)
{
    windows.openAll();
    ASSERT_TRUE(ok(KindDataPlot, [](GraphEditInput& in) {
        in.y = user("40", "160", "6");
        in.allYChecked = true;
    }));
    EXPECT_EQ(kindsWith(g().GraphYManual), (std::set<int>{1, 6, 8}));
    EXPECT_TRUE(kindsWith(g().GraphXManual).empty());
    // The order is fixed here: the edited window comes first, then Centiles before the M curve. X
    // was left alone, so the windows that share only the age axis stay as they are.
    EXPECT_THAT(windows.refreshed, ElementsAre(KindDataPlot, KindCentiles, KindMCurve));
}

TEST_F(GraphEditTest, TitlesFreezeOnlyWhenTheyOrTheOrientationChange)
{
    const struct {
        const char* name;
        std::function<void(GraphEditInput&)> edit;
        bool frozen;
    } cases[] = {
        {"nothing changed", [](GraphEditInput&) {}, false},
        {"blanks around the same text", [](GraphEditInput& in) { in.leftTitle = QStringLiteral("  Y "); }, false},
        {"case counts", [](GraphEditInput& in) { in.leftTitle = QStringLiteral("y"); }, true},
        {"graph title", [](GraphEditInput& in) { in.title = QStringLiteral("Boys"); }, true},
        {"orientation down", [](GraphEditInput& in) { in.orientation = 2; }, true},
        {"no orientation means horizontal", [](GraphEditInput& in) { in.orientation = -1; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier rows store titles, style and the frozen flag, so each row starts again from the
        // left title "Y", an empty graph title and style 1.
        g().GraphTitlesSet[KindLCurve] = 0;
        g().GraphYTitle[KindLCurve] = QStringLiteral("Y");
        g().GraphTitle[KindLCurve].clear();
        g().GraphYTitleStyle[KindLCurve] = 1;
        windows = RecordingWindows(&state->Graph);
        windows.open({KindLCurve});
        ASSERT_TRUE(ok(KindLCurve, c.edit));
        EXPECT_EQ(g().GraphTitlesSet[KindLCurve], c.frozen ? 1 : 0);
        EXPECT_EQ(changes.titles, c.frozen);
        EXPECT_EQ(windows.refreshed.size(), c.frozen ? 1u : 0u);
    }
    // Surrounding blanks are removed before storing as well as before comparing.
    ok(KindLCurve, [](GraphEditInput& in) { in.leftTitle = QStringLiteral("  Box-Cox power "); });
    EXPECT_EQ(g().GraphYTitle[KindLCurve], QStringLiteral("Box-Cox power"));
}

TEST_F(GraphEditTest, IdentificationIsWithdrawnFrom32000RecordsEvenOnCancel)
{
    // The limit itself is already refused: 31999 records still offer identification, 32000 do not.
    const struct {
        std::int32_t records;
        bool offered;
    } cases[] = {{31999, true}, {32000, false}, {40000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        for (const GraphKind kind : {KindDataPlot, KindZScores, KindDetrendedQQ}) {
            state->Work.WorkCount = c.records;
            windows = RecordingWindows(&state->Graph);
            windows.open({kind});
            // Switched on before the dialog opens, since otherwise its withdrawal could not be
            // told from a window that never had it.
            windows.identify[kind] = true;
            g().GraphEditKind = kind;
            {
                // The inner block destroys the dialog without cmdOK_Click, so what is checked
                // afterwards was caused by opening and closing alone.
                GraphEdit dialog(*state, windows, messages);
                const GraphEditView v = dialog.Form_Load();
                EXPECT_EQ(v.identifyTabEnabled, c.offered);
                EXPECT_EQ(v.onOff, c.offered ? OnOff::On : OnOff::None);
                // Cancel: the dialog goes without OK.
            }
            EXPECT_EQ(windows.identify[kind], c.offered);
            EXPECT_THAT(windows.refreshed, IsEmpty());
        }
    }
}

TEST_F(GraphEditTest, IdentifyOffHidesTheLabelAndRedrawsTheOtherPointWindows)
{
    windows.openAll();
    windows.identify[KindDataPlot] = true;
    windows.label[KindDataPlot] = true;
    g().GraphSelRecord = 17;
    ASSERT_TRUE(ok(KindDataPlot, [](GraphEditInput& in) {
        EXPECT_TRUE(in.on);
        in.on = false;
    }));
    // Switching identification off also gives up the selected record: 17 becomes 0, and the other
    // two point windows are redrawn although their own settings did not change.
    EXPECT_FALSE(windows.identify[KindDataPlot]);
    EXPECT_FALSE(windows.label[KindDataPlot]);
    EXPECT_EQ(g().GraphSelRecord, 0);
    EXPECT_THAT(windows.refreshed, ElementsAre(KindDataPlot, KindZScores, KindDetrendedQQ));
}

TEST_F(GraphEditTest, ARangeThatDropsTheSelectedRecordClearsTheLabelsItLeaves)
{
    windows.openAll();
    windows.identify[KindZScores] = true;
    windows.label[KindDataPlot] = true;
    // Makes the recording window report, once it is redrawn, that the selected record lies outside
    // its range. The label can therefore only be cleared after the refresh, not while the range is
    // stored.
    windows.selectionOutsideAfterRefresh[KindDataPlot] = true;
    g().GraphSelRecord = 5;
    ASSERT_TRUE(ok(KindZScores, [](GraphEditInput& in) {
        in.x = user("5", "6", "1");
        in.allXChecked = true;
    }));
    EXPECT_EQ(g().GraphSelRecord, 0);
    EXPECT_FALSE(windows.label[KindDataPlot]);
    EXPECT_TRUE(windows.identify[KindZScores]);
    // Z Scores first (the edited one), the Data Plot, then the Q-Q follow-up.
    EXPECT_THAT(windows.refreshed, ElementsAre(KindZScores, KindDataPlot, KindDetrendedQQ, KindLCurve,
                                               KindMCurve, KindSCurve, KindCentiles, KindMVelocity,
                                               KindMAcceleration));
}

TEST_F(GraphEditTest, KurtosisSwitchOfTheQTestChart)
{
    windows.open({KindQTests});
    g().GraphEditKind = KindQTests;
    {
        // For Q Tests the identification tab serves as the kurtosis switch. It opens as On because
        // the stored setting is the reverse, GraphQKurtosisOff, which is still 0.
        GraphEdit dialog(*state, windows, messages);
        const GraphEditView v = dialog.Form_Load();
        EXPECT_EQ(v.caption, QStringLiteral("Edit Graph of Q Tests for Fit"));
        EXPECT_EQ(v.identifyTabCaption, QStringLiteral("Kurtosis"));
        EXPECT_EQ(v.identifyFrameCaption, QStringLiteral("Q Tests"));
        EXPECT_EQ(v.onOff, OnOff::On);
        EXPECT_FALSE(v.allXEnabled);
        EXPECT_FALSE(v.allYEnabled);
    }
    ASSERT_TRUE(ok(KindQTests, [](GraphEditInput& in) { in.on = false; }));
    EXPECT_EQ(g().GraphQKurtosisOff, 1);
    EXPECT_TRUE(changes.kurtosis);
    EXPECT_THAT(windows.refreshed, ElementsAre(KindQTests));
    windows.refreshed.clear();
    // The dialog now opens with the switch off, and confirming it unchanged must redraw nothing.
    ASSERT_TRUE(ok(KindQTests, [](GraphEditInput& in) { EXPECT_FALSE(in.on); }));
    EXPECT_THAT(windows.refreshed, IsEmpty());
}

TEST(GraphEditCaption, ByKind)
{
    EXPECT_EQ(GraphEditCaption(KindDataPlot), QStringLiteral("Edit Graph of Data Plot"));
    EXPECT_EQ(GraphEditCaption(KindDetrendedQQ), QStringLiteral("Edit Graph of Detrended Q-Q Plot"));
    EXPECT_EQ(GraphEditCaption(KindMVelocity), QStringLiteral("Edit Graph of Velocity"));
    EXPECT_EQ(GraphEditCaption(KindMAcceleration), QStringLiteral("Edit Graph of Acceleration"));
}

}  // namespace
