// The logic of the data dialogs: the selection of the working set (every refusal
// leaves the state as it was), the rename of variables and project, the weighting
// and the summary.

#include "model/data_rename.h"
#include "model/data_selection.h"
#include "model/data_summary.h"
#include "model/data_weighting.h"
#include "model/fit_data.h"
#include "model/fit_preconditions.h"

#include "support/record_store.h"
#include "support/recording_host.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

// Ages 1..n, measurements 10 + age, labels "A" for odd and "B" for even records.
std::unique_ptr<AppState> grouped(int n)
{
    // Gives a data set that already has its working set and group list. With n = 40 the ages run
    // 1..40, the measurements 11..50, and each group has 20 records.
    auto app = emptyDataSet();
    for (int i = 1; i <= n; ++i)
        addRecord(app->Data, i, 10 + i, 1.0, i % 2 == 1 ? QStringLiteral("A") : QStringLiteral("B"));
    // The value 2 goes with a selector column and no weight column; with 0 the group part of the
    // selection is skipped.
    app->Data.DataColumnSet = 2;
    PrepareFitData(*app, 1);
    // Cleared after the preparation, so that a test which later finds 1 here knows that the call
    // under test set it.
    app->Data.DataState = 0;
    return app;
}

// What a refused or accepted selection may change.
struct Snapshot {
    // The limits are compared as exact doubles, so even a limit that was only rounded on the way
    // counts as a change.
    double ageLow, ageHigh, measureLow, measureHigh;
    std::int16_t ageLimited, measureLimited, groupFilter;
    std::int32_t workCount, chosenCount, state;
    // The first three slots, 0..2. Groups are numbered from 1, so these take in A and B; a test
    // with more groups would need a longer copy.
    std::vector<std::int32_t> chosen;
    // Shows a working set that was rebuilt, even when the new one has the same limits and the same
    // number of records.
    std::uint64_t generation;

    explicit Snapshot(const AppState& a)
        : ageLow(a.Work.WorkAgeLow), ageHigh(a.Work.WorkAgeHigh), measureLow(a.Work.WorkMeasureLow),
          measureHigh(a.Work.WorkMeasureHigh), ageLimited(a.Work.WorkAgeLimited),
          measureLimited(a.Work.WorkMeasureLimited), groupFilter(a.Data.DataGroupFilter),
          workCount(a.Work.WorkCount), chosenCount(a.Data.DataChosenGroupCount),
          state(a.Data.DataState),
          chosen(a.Data.DataGroupChosen.begin(), a.Data.DataGroupChosen.begin() + 3),
          generation(a.Work.WorkGeneration)
    {
    }
    // Defaulted, so a field added to the struct is compared without further work, but it must also
    // be filled in the constructor.
    bool operator==(const Snapshot&) const = default;
};

// Fixture for the selection tests on 40 records. Members are built in the order they are declared,
// so the locale has to stand first: the "C" decimal point is then in force while the records are
// prepared and while limits are turned into text or read back. The host keeps its calls for the
// whole test, and a test that applies several selections must clear them itself.
class Selection : public testing::Test {
protected:
    // Passes on whatever the selection answers, refusals included. Both groups are marked unless
    // the test says otherwise, so tests of the limits alone can leave the marks out.
    SelectionResult ok(const SelectionLimits& limits, std::vector<bool> marked = {true, true})
    {
        return ApplyDataSelection(*app, limits, marked, host);
    }
    // The order is lower age, upper age, lower measurement, upper measurement. The limits stay
    // texts, as typed in the boxes, because the tests need entries that are no numbers and two
    // spellings of one number.
    static SelectionLimits limits(const char* a1, const char* a2, const char* m1, const char* m2)
    {
        return {QString::fromLatin1(a1), QString::fromLatin1(a2), QString::fromLatin1(m1),
                QString::fromLatin1(m2)};
    }

    ScopedDefaultLocale locale{QStringLiteral("C")};
    std::unique_ptr<AppState> app = grouped(40);
    RecordingHost host;
};

TEST_F(Selection, LoadsTheActiveLimitsAndTheGroupChoice)
{
    const SelectionView view = LoadDataSelection(*app);
    EXPECT_TRUE(view.groupTab);
    EXPECT_THAT(view.labels, ElementsAre(QStringLiteral("A"), QStringLiteral("B")));
    EXPECT_THAT(view.marked, ElementsAre(true, true));
    EXPECT_EQ(view.limits.ageLow, QStringLiteral("1"));
    EXPECT_EQ(view.limits.ageHigh, QStringLiteral("40"));
    EXPECT_EQ(view.limits.measureHigh, QStringLiteral("50"));
    // Two of three are marked. One is still unmarked, so Select All has something to do, and some
    // are marked, so Clear All has too; with no mark at all Clear All is off.
    const GroupCounts counts = CountMarkedGroups({true, false, true});
    EXPECT_EQ(counts.selectedText, QStringLiteral(" 2"));
    EXPECT_TRUE(counts.selectAllEnabled);
    EXPECT_TRUE(counts.clearAllEnabled);
    EXPECT_FALSE(CountMarkedGroups({false, false}).clearAllEnabled);
}

TEST_F(Selection, EveryRefusalLeavesTheStateAsItWas)
{
    // The data cover ages 1..40 and measurements 11..50, so 40.5 as lower age and 0.5 as upper age
    // each miss all records. Ages 1-19 with group A alone leave the ten odd ages. Limits of 30 to
    // 10 are numbers within the data, so they pass the range check and are refused because no
    // record lies between them.
    const struct {
        const char* name;
        SelectionLimits limits;
        std::vector<bool> marked;
        QString message;
    } cases[] = {
        {"lower age above the data", limits("40.5", "50", "11", "50"), {true, true}, OutOfAgeRange},
        {"upper age below the data", limits("0", "0.5", "11", "50"), {true, true}, OutOfAgeRange},
        {"age not a number", limits("ten", "40", "11", "50"), {true, true}, AgeLimitsNotNumbers},
        {"empty age box", limits("", "40", "11", "50"), {true, true}, AgeLimitsNotNumbers},
        // A good new age window followed by a bad measurement window stores neither.
        {"measurement out of range", limits("5", "30", "51", "60"), {true, true}, OutOfMeasureRange},
        {"measurement not a number", limits("5", "30", "11", "x"), {true, true}, MeasureLimitsNotNumbers},
        {"no group", limits("5", "30", "11", "50"), {false, false}, NoGroupsSelected},
        {"19 records", limits("1", "19", "11", "50"), {true, false}, NotEnoughDataText},
        {"lower above upper", limits("30", "10", "11", "50"), {true, true}, NotEnoughDataText},
    };
    // All cases run on the same data set without a reset. That works because a refusal changes
    // nothing; if one case did leave a change, the next would start from it, which is why the
    // snapshot is taken anew on each pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before(*app);
        const SelectionResult r = ok(c.limits, c.marked);
        EXPECT_EQ(r.outcome, SelectionOutcome::Refused);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(Snapshot(*app) == before);
        EXPECT_TRUE(host.calls.empty());
    }
}

// The 20 records a fit needs are counted after the limits and the group choice: a
// choice of groups that leaves fewer was once applied, and the fit then found nothing.
TEST_F(Selection, TwentyRecordsAreCountedAfterTheLimitsAndTheGroups)
{
    // The cases sit on both sides of the limit of 20. Ages 1-39 hold 20 odd and 19 even ages, so
    // the same limits pass for A and fail for B. A measurement limit of 48 ends at age 38, which
    // again leaves B 19 records (2, 4, ... 38).
    const struct {
        const char* name;
        SelectionLimits limits;
        std::vector<bool> marked;  // groups A (odd ages) and B (even ages)
        std::int32_t workCount;    // 0: refused
    } cases[] = {
        {"ages 11-30, both groups: exactly 20", limits("11", "30", "11", "50"), {true, true}, 20},
        {"ages 11-30, A only: 10", limits("11", "30", "11", "50"), {true, false}, 0},
        {"ages 1-39, A only: exactly 20", limits("1", "39", "11", "50"), {true, false}, 20},
        {"ages 1-39, B only: 19", limits("1", "39", "11", "50"), {false, true}, 0},
        {"measurements 11-48, B only: 19", limits("1", "40", "11", "48"), {false, true}, 0},
        {"full ranges, B only: 20", limits("1", "40", "11", "50"), {false, true}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted case stores its limits and groups, so each case needs fresh data and an
        // empty call list.
        app = grouped(40);
        host.calls.clear();
        const Snapshot before(*app);
        const SelectionResult r = ok(c.limits, c.marked);
        if (c.workCount == 0) {
            EXPECT_EQ(r.outcome, SelectionOutcome::Refused);
            EXPECT_EQ(r.message, NotEnoughDataText);
            EXPECT_TRUE(Snapshot(*app) == before);
            EXPECT_TRUE(host.calls.empty());
            continue;
        }
        EXPECT_EQ(r.outcome, SelectionOutcome::Applied);
        EXPECT_EQ(app->Work.WorkCount, c.workCount);
        // The data set was handed over with 0 here, so the 1 comes from the accepted selection.
        EXPECT_EQ(app->Data.DataState, 1);
        EXPECT_THAT(host.calls, ElementsAre("DisableSaveItems", "DataSelectionChanged"));
    }

    // What an accepted choice stores: the age limits and group A alone.
    app = grouped(40);
    ASSERT_EQ(ok(limits("1", "39", "11", "50"), {true, false}).outcome, SelectionOutcome::Applied);
    EXPECT_EQ(app->Work.WorkAgeLimited, 1);
    // The measurement limits 11 and 50 equal the full range and therefore count as no limit, while
    // the upper age 39 cuts off age 40 and switches the age limit on.
    EXPECT_EQ(app->Work.WorkMeasureLimited, 0);
    EXPECT_EQ(app->Work.WorkAgeMin, 1.0);
    EXPECT_EQ(app->Work.WorkAgeMax, 39.0);
    // One of two groups is marked, so the filter is on. The chosen groups are stored from index 1.
    EXPECT_EQ(app->Data.DataGroupFilter, 1);
    EXPECT_EQ(app->Data.DataChosenGroupCount, 1);
    EXPECT_EQ(app->Data.DataChosenGroups[1], QStringLiteral("A"));
}

TEST_F(Selection, AnotherTextOfTheSameNumberIsAChange)
{
    // The texts the dialog was filled with, handed straight back, are no change.
    EXPECT_EQ(ok(LoadDataSelection(*app).limits).outcome, SelectionOutcome::Unchanged);
    // Set directly, without a rebuild: the working set still has 40 records. The next selection
    // enters "1.5", the text of this stored limit, and so counts as unchanged.
    app->Work.WorkAgeLow = 1.5;
    const std::uint64_t generation = app->Work.WorkGeneration;
    EXPECT_EQ(ok(limits("1.5", "40", "11", "50")).outcome, SelectionOutcome::Unchanged);
    EXPECT_EQ(app->Work.WorkGeneration, generation);
    // The texts are compared, not the numbers: "1.50" differs from "1.5" and the working set is
    // rebuilt. Only now does the limit take effect, dropping age 1 and leaving 39 records.
    EXPECT_EQ(ok(limits("1.50", "40", "11", "50")).outcome, SelectionOutcome::Applied);
    EXPECT_GT(app->Work.WorkGeneration, generation);
    EXPECT_EQ(app->Work.WorkCount, 39);

    // Select All of the range tab gives back the full range: no limit applies.
    EXPECT_EQ(ok(FullRangeTexts(app->Data)).outcome, SelectionOutcome::Applied);
    EXPECT_EQ(app->Work.WorkAgeLimited, 0);
    EXPECT_EQ(app->Work.WorkCount, 40);
}

TEST_F(Selection, AllGroupsMarkedMeansNoFilter)
{
    ASSERT_EQ(ok(limits("1", "40", "11", "50"), {false, true}).outcome, SelectionOutcome::Applied);
    EXPECT_EQ(app->Data.DataGroupFilter, 1);
    EXPECT_EQ(app->Work.WorkCount, 20);
    // Marking both groups after a choice of B alone must switch the filter off again, not just add
    // A to the choice; the 20 odd ages come back.
    ASSERT_EQ(ok(limits("1", "40", "11", "50"), {true, true}).outcome, SelectionOutcome::Applied);
    EXPECT_EQ(app->Data.DataGroupFilter, 0);
    EXPECT_EQ(app->Data.DataChosenGroupCount, 2);
    EXPECT_EQ(app->Work.WorkCount, 40);
}

TEST_F(Selection, WithoutASelectorTheGroupPartIsSkipped)
{
    // Without a selector column an empty list of marks is no refusal for want of groups; only the
    // limits decide, and ages 1-30 leave 30 records.
    app->Data.DataColumnSet = 0;
    EXPECT_FALSE(LoadDataSelection(*app).groupTab);
    ASSERT_EQ(ok(limits("1", "30", "11", "50"), {}).outcome, SelectionOutcome::Applied);
    EXPECT_EQ(app->Work.WorkCount, 30);
    EXPECT_EQ(app->Data.DataChosenGroupCount, 0);
}

// Ages 1..60, measurements 10 + age, label "A" up to age 30 and "B" above. Limits to
// ages 1-30 leave only group A in the working set; a selector edited then rebuilds the
// group list, which must still offer B, so that "Select All" of the range tab and OK
// give back every record the group choice allows.
TEST(SelectionAfterLimits, TheGroupListKeepsTheGroupsTheLimitsLeaveOut)
{
    // Both cases have 30 records under the limits, since ages 1-30 are all of group A. They differ
    // once the limits are lifted: 60 records if both groups were marked, 30 if only A was.
    const struct {
        const char* name;
        std::vector<bool> marked;  // the choice made with the limits
        std::int32_t limitedCount, fullCount;
        std::int16_t filter;
    } cases[] = {
        {"group filter off", {true, true}, 30, 60, 0},
        {"group filter on", {true, false}, 30, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedDefaultLocale locale(QStringLiteral("C"));
        auto app = emptyDataSet();
        for (int i = 1; i <= 60; ++i)
            addRecord(app->Data, i, 10 + i, 1.0, i <= 30 ? QStringLiteral("A") : QStringLiteral("B"));
        app->Data.DataColumnSet = 2;
        PrepareFitData(*app, 1);
        RecordingHost host;
        // The upper measurement 70 is that of age 60, so only the age limits narrow the set.
        ASSERT_EQ(ApplyDataSelection(*app, {"1", "30", "11", "70"}, c.marked, host).outcome,
                  SelectionOutcome::Applied);
        EXPECT_EQ(app->Work.WorkCount, c.limitedCount);

        // Record 5 already has the label A, so the groups themselves stay the same; what matters
        // is the preparation that follows, run while the limits are still in force.
        app->Data.DataSelector[5] = QStringLiteral("A");  // a selector cell typed over
        PrepareFitData(*app, 1);
        const SelectionView view = LoadDataSelection(*app);
        EXPECT_THAT(view.labels, ElementsAre("A", "B"));
        // The marks must survive the rebuild as well as the labels: B comes back marked in the
        // first case and unmarked in the second.
        EXPECT_EQ(view.marked, c.marked);

        // Hands back the marks as loaded, like a user who presses OK without touching the group
        // tab.
        ASSERT_EQ(ApplyDataSelection(*app, FullRangeTexts(app->Data), view.marked, host).outcome,
                  SelectionOutcome::Applied);
        EXPECT_EQ(app->Work.WorkAgeLimited, 0);
        EXPECT_EQ(app->Work.WorkMeasureLimited, 0);
        EXPECT_EQ(app->Data.DataGroupFilter, c.filter);
        EXPECT_EQ(app->Work.WorkCount, c.fullCount);
    }
}

TEST(Rename, SplitsThePathByItsFileName)
{
    // The folder ends at the last slash, and the extension starts at the last dot after it. So the
    // dot in "/my.data/new" belongs to the folder and leaves no extension, and "c.d.lms" splits
    // into "c.d" and ".lms".
    const struct {
        QString path, folder, project, extension;
    } cases[] = {
        {QStringLiteral("/data/growth.txt"), QStringLiteral("/data/"), QStringLiteral("growth"), QStringLiteral(".txt")},
        {QStringLiteral("/my.data/new"), QStringLiteral("/my.data/"), QStringLiteral("new"), QString()},
        {QStringLiteral("/a.b/c.d.lms"), QStringLiteral("/a.b/"), QStringLiteral("c.d"), QStringLiteral(".lms")},
        {QStringLiteral("growth.txt"), QString(), QStringLiteral("growth"), QStringLiteral(".txt")},
        {QString(), QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ProjectPath p = SplitDataPath(c.path);
        EXPECT_EQ(p.folder, c.folder);
        EXPECT_EQ(p.project, c.project);
        EXPECT_EQ(p.extension, c.extension);
    }
}

TEST(Rename, NamesTitlesAndProject)
{
    auto app = emptyDataSet();
    app->Data.DataPath = QStringLiteral("/my.data/growth.txt");
    GraphState& g = app->Graph;
    // The title arrays are used from index 1 up to and including GraphKindCount.
    for (int k = 1; k <= GraphKindCount; ++k) {
        g.GraphXTitle[k] = QStringLiteral("Age");
        g.GraphYTitle[k] = QStringLiteral("Measure");
    }
    g.GraphXTitle[KindZScores] = QStringLiteral("  Age ");  // blanks around: still the name
    g.GraphXTitle[KindLCurve] = QStringLiteral("age");      // another case: the user's own
    RecordingHost host;

    RenameNames names = LoadRename(app->Data);
    EXPECT_EQ(names.project, QStringLiteral("growth"));
    names.age = QStringLiteral("Years");
    names.project = QStringLiteral("height");
    ApplyRename(*app, names, host);
    EXPECT_EQ(app->Data.DataNameAge, QStringLiteral("Years"));
    // Only the project part of the path is replaced; folder and extension stay.
    EXPECT_EQ(app->Data.DataPath, QStringLiteral("/my.data/height.txt"));
    // These titles held the old age name and follow the new one. The Z-score title is replaced
    // whole, so the blanks around it go too.
    for (const GraphKind k : {KindDataPlot, KindZScores, KindMCurve, KindSCurve, KindCentiles,
                              KindMVelocity, KindMAcceleration})
        EXPECT_EQ(g.GraphXTitle[k], QStringLiteral("Years")) << k;
    // These two held the same text "Age" but keep it: a matching title is not enough, the kind of
    // graph must also be one that follows the age name.
    for (const GraphKind k : {KindDetrendedQQ, KindQTests})
        EXPECT_EQ(g.GraphXTitle[k], QStringLiteral("Age")) << k;
    EXPECT_EQ(g.GraphXTitle[KindLCurve], QStringLiteral("age"));
    // The project changed in the same call, yet only the age name is reported, because only it
    // changes titles.
    EXPECT_THAT(host.calls, ElementsAre("TitlesRenamed(age)"));

    // Loaded again so that age and project hold their new values; the measurement name is then the
    // only difference.
    names = LoadRename(app->Data);
    names.measure = QStringLiteral("Height");
    ApplyRename(*app, names, host);
    for (int k = 1; k <= GraphKindCount; ++k) {
        // Of all the graphs, only these three take the measurement name on their y axis; the
        // others keep the title given above.
        const bool renamed = k == KindDataPlot || k == KindMCurve || k == KindCentiles;
        EXPECT_EQ(g.GraphYTitle[k], renamed ? QStringLiteral("Height") : QStringLiteral("Measure")) << k;
    }
    EXPECT_EQ(host.calls.back(), "TitlesRenamed(measure)");

    ApplyRename(*app, LoadRename(app->Data), host);  // nothing changed: nothing redrawn
    EXPECT_EQ(host.calls.size(), 2u);
}

// Names and a project longer than a box takes for new text stay whole unless edited;
// a project that names another folder is refused and changes nothing.
TEST(Rename, LongNamesStayWholeAndAProjectWithAFolderIsRefused)
{
    auto app = emptyDataSet();
    const QString path = QStringLiteral("/data/boys_height_reference_2020.txt");
    const QString longName = QStringLiteral("Height in cm, standing");  // 22 characters
    app->Data.DataPath = path;
    app->Data.DataNameMeasure = longName;
    RecordingHost host;

    RenameNames names = LoadRename(app->Data);
    EXPECT_EQ(names.project, QStringLiteral("boys_height_reference_2020"));
    // The box grows to the length of the text it has to show, here 26 characters, while a short
    // name such as the age gets the usual maximum.
    EXPECT_EQ(RenameBoxLength(names.project), 26);
    EXPECT_EQ(RenameBoxLength(names.age), RenameMaxLength);
    names.age = QStringLiteral("Years");
    // An empty answer means that the names were accepted; a refusal returns its message.
    EXPECT_TRUE(ApplyRename(*app, names, host).isEmpty());
    EXPECT_EQ(app->Data.DataPath, path);
    EXPECT_EQ(app->Data.DataNameMeasure, longName);

    // Both kinds of slash count as a folder, whatever the platform.
    for (const char* project : {"../x", "a/b", "..\\x"}) {
        SCOPED_TRACE(project);
        names = LoadRename(app->Data);
        // A valid new age name goes along with the refused project. The age must stay "Years",
        // which shows that the project is checked before any name is stored.
        names.age = QStringLiteral("Age");
        names.project = QString::fromLatin1(project);
        EXPECT_EQ(ApplyRename(*app, names, host), ProjectNameRefused);
        EXPECT_EQ(app->Data.DataPath, path);
        EXPECT_EQ(app->Data.DataNameAge, QStringLiteral("Years"));
    }
}

TEST(Weighting, SwitchingOnDropsBadWeightsAndRescalingKeepsTheSet)
{
    ScopedDefaultLocale locale{QStringLiteral("C")};
    auto app = emptyDataSet();
    // Three records with weight 0 and 22 with weight 2.
    for (int i = 1; i <= 25; ++i)
        addRecord(app->Data, i, 10 + i, i <= 3 ? 0.0 : 2.0);
    app->Data.DataColumnSet = 1;
    PrepareFitData(*app, 0);
    // As long as weights are ignored, a weight of 0 does not keep a record out.
    ASSERT_EQ(app->Work.WorkCount, 25);
    RecordingHost host;

    // The weights are already ignored, so choosing that again is no change and the host hears
    // nothing.
    EXPECT_EQ(ApplyWeighting(*app, WeightsIgnored, host), WeightChange::None);
    EXPECT_TRUE(host.calls.empty());

    // Now the weights count: the three zeros are bad weights and leave the set, 25 - 3 = 22. Since
    // the records in the set change, the set is rebuilt and the host refreshes.
    EXPECT_EQ(ApplyWeighting(*app, WeightsScaled, host), WeightChange::Rebuilt);
    EXPECT_EQ(app->Work.WorkCount, 22);
    EXPECT_EQ(app->Data.DataBadWeightCount, 3);
    EXPECT_THAT(host.calls, ElementsAre("RefreshAfterDataChange", "DisableSaveItems"));

    host.calls.clear();
    // Reset so that the 1 expected below can only come from the next call.
    app->Data.DataState = 0;
    const std::uint64_t generation = app->Work.WorkGeneration;
    // Scaled and unscaled weights use the same 22 records, so nothing is rebuilt. The weights
    // themselves differ, though, so the fit and the open windows are marked out of date.
    EXPECT_EQ(ApplyWeighting(*app, WeightsUnscaled, host), WeightChange::Rescaled);
    EXPECT_EQ(app->Work.WorkCount, 22);
    EXPECT_EQ(app->Data.DataState, 1);
    EXPECT_EQ(app->Fit.FitOutOfDate, 1);
    EXPECT_GT(app->Work.WorkGeneration, generation);  // older fit results no longer fit
    EXPECT_THAT(host.calls, ElementsAre("MarkWindowsOutOfDate", "DisableSaveItems"));
}

TEST(Summary, WorkingSetsOfNoneOneAndTwoRecords)
{
    ScopedDefaultLocale locale{QStringLiteral("C")};
    // Ranges show at least two decimals and more where the value has them: 12.5 becomes 12.50, but
    // 15.125 stays whole. An empty working set shows zeros.
    const struct {
        std::vector<std::pair<double, double>> records;
        QString positive, distinct, ageRange, measureRange;
    } cases[] = {
        {{}, QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral(" 0.00 - 0.00"),
         QStringLiteral(" 0.00 - 0.00")},
        {{{3.25, 12.5}}, QStringLiteral(" 1"), QStringLiteral(" 1"), QStringLiteral(" 3.25 - 3.25"),
         QStringLiteral(" 12.50 - 12.50")},
        {{{3.25, 12.5}, {4.5, 15.125}}, QStringLiteral(" 2"), QStringLiteral(" 2"),
         QStringLiteral(" 3.25 - 4.50"), QStringLiteral(" 12.50 - 15.125")},
        // Two ages that round to one at four decimals are one distinct age.
        {{{3.00001, 12.5}, {3.00002, 13.0}}, QStringLiteral(" 2"), QStringLiteral(" 1"),
         QStringLiteral(" 3.00 - 3.00"), QStringLiteral(" 12.50 - 13.00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records.size());
        auto app = emptyDataSet();
        for (const auto& [age, measure] : c.records)
            addRecord(app->Data, age, measure);
        // Its age is missing, so its measurement 4.0 must not enter the range, which would
        // otherwise start at 4.00. The record still counts in the total and as the one missing.
        addRecord(app->Data, MissingValue, 4.0);  // one record left out
        PrepareFitData(*app, 0);
        RecordingHost host;
        const SummaryView v = BuildDataSummary(*app, host);
        // Building the summary brings the counts up to date and clears the mark that the
        // preparation left; the save items are turned off along with it.
        EXPECT_EQ(app->Data.DataState, 0);
        EXPECT_THAT(host.calls, ElementsAre("DisableSaveItems"));
        EXPECT_EQ(v.positive, c.positive);
        EXPECT_EQ(v.distinct, c.distinct);
        EXPECT_EQ(v.ageRange, c.ageRange);
        EXPECT_EQ(v.measureRange, c.measureRange);
        EXPECT_EQ(v.records, QStringLiteral(" ") + QString::number(c.records.size() + 1));
        EXPECT_EQ(v.missing, QStringLiteral(" 1"));
        EXPECT_EQ(v.distinctCaption, QStringLiteral("Number of Distinct Age"));
        EXPECT_EQ(v.scaleHeading, QStringLiteral("Field"));
        EXPECT_EQ(v.weight.last, QStringLiteral(" 0"));
        // Opened again without a change: the same values, nothing recounted.
        const SummaryView again = BuildDataSummary(*app, host);
        EXPECT_EQ(again.ageRange, v.ageRange);
        // Still the single call from the first time: with the mark cleared, the second summary has
        // no reason to call the host.
        EXPECT_EQ(host.calls.size(), 1u);
    }
}

TEST(Summary, GroupCaptions)
{
    auto app = grouped(30);
    RecordingHost host;
    SummaryView v = BuildDataSummary(*app, host);
    EXPECT_EQ(v.groups, QStringLiteral(" 2"));
    EXPECT_EQ(v.groupListCaption, QStringLiteral("Name of Groups"));
    EXPECT_EQ(v.workGroups, QStringLiteral(" 2"));
    EXPECT_THAT(v.workGroupList, ElementsAre(QStringLiteral("A"), QStringLiteral("B")));
    // Set by hand to a filter with no group chosen. The summary must then list no working group
    // rather than fall back to all of them.
    app->Data.DataGroupFilter = 1;
    app->Data.DataChosenGroupCount = 0;
    v = BuildDataSummary(*app, host);
    EXPECT_EQ(v.workGroups, QStringLiteral(" 0"));
    EXPECT_TRUE(v.workGroupList.empty());

    // The records without a label are a group, listed under a name one can see.
    app = grouped(30);
    addRecord(app->Data, 31, 41, 1.0, QString());
    // The new record came after the groups were listed, so the list has to be rebuilt before the
    // summary can show it.
    PrepareFitData(*app, 1);
    v = BuildDataSummary(*app, host);
    EXPECT_THAT(v.groupList, ElementsAre(NoLabelGroupText, QStringLiteral("A"), QStringLiteral("B")));
    // The selection dialog must offer the unlabelled group under the same name and in the same
    // first place as the summary.
    EXPECT_THAT(LoadDataSelection(*app).labels, ElementsAre(NoLabelGroupText, QStringLiteral("A"), QStringLiteral("B")));
}

}  // namespace
