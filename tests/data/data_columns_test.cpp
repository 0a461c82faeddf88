// The working data set: which records enter a fit, with which weights and ages, and
// the group list over them. Expected values are worked out by hand from the rules.

#include "data/data_columns.h"

#include "support/record_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// The order matters: the values 0 to 3 serve as indexes into the four counters of the test below,
// so a new outcome needs a larger counter array there.
enum Outcome { Kept, Missing, NonPositive, BadWeight };

// Two outcomes are stored because the weight rule applies just when weights are used. A zero
// weight gives Kept in mode 0 but BadWeight in modes 1 and 2, while the missing and non-positive
// rules give the same result in all three.
struct RecordCase {
    double age, measure, weight;
    Outcome weightsIgnored, weightsUsed;  // WorkWeightMode 0, and 1 or 2
};

// One record per rule and per order of the rules; -999 is the missing value.
const RecordCase recordCases[] = {
    {12.5, 80.1, 1.0, Kept, Kept},
    {-999.0, 80.1, 1.0, Missing, Missing},
    {12.5, -999.0, 1.0, Missing, Missing},
    {-999.0, -999.0, 1.0, Missing, Missing},  // counted once
    {-999.0, 0.0, 0.0, Missing, Missing},     // missing before non-positive and weight
    {12.5, 0.0, 1.0, NonPositive, NonPositive},
    {12.5, -3.0, 0.0, NonPositive, NonPositive},  // the measurement before the weight
    {12.5, 80.0, 0.0, Kept, BadWeight},
    {12.5, 80.0, -999.0, Kept, BadWeight},
    {12.5, 80.0, -0.5, Kept, BadWeight},
    {-999.5, 80.0, 2.0, Kept, Kept},  // only exactly -999 is missing
    {-998.0, 1e-300, 1e-300, Kept, Kept},
};

TEST(ExtractFitData, DropsEachRecordOnceUnderTheFirstRuleThatApplies)
{
    // Each mode gets a new state, so counts and rows of one pass cannot leak into the next. The
    // mode has to be set before ExtractFitData, which decides by it whether a weight can drop a
    // record.
    for (const std::int16_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto state = emptyDataSet();
        for (const RecordCase& c : recordCases)
            addRecord(state->Data, c.age, c.measure, c.weight);
        state->Work.WorkWeightMode = mode;
        ExtractFitData(state->Data, state->Work);

        std::vector<std::int32_t> kept;
        std::int32_t counts[4] = {};
        // Records are numbered from 1 and the case table from 0, hence i - 1. The twelve cases
        // give 6 kept, 4 missing and 2 non-positive in mode 0. In modes 1 and 2 three of the kept
        // ones move to bad weight, so the four counts always add up to 12.
        for (std::int32_t i = 1; i <= state->Data.DataRowCount; ++i) {
            const Outcome want = mode == 0 ? recordCases[i - 1].weightsIgnored
                                           : recordCases[i - 1].weightsUsed;
            ++counts[want];
            if (want == Kept)
                kept.push_back(i);
        }
        EXPECT_EQ(workRows(state->Work), kept);
        EXPECT_EQ(state->Data.DataMissingCount, counts[Missing]);
        EXPECT_EQ(state->Data.DataNonPositiveCount, counts[NonPositive]);
        EXPECT_EQ(state->Data.DataBadWeightCount, counts[BadWeight]);
        EXPECT_EQ(state->Work.WorkCount, counts[Kept]);
        // WorkRowNo leads from a working slot back to its source record. Comparing through it
        // shows that age, measurement and raw weight moved together when dropped records closed
        // the gaps.
        for (std::int32_t j = 1; j <= state->Work.WorkCount; ++j) {
            const std::int32_t i = state->Work.WorkRowNo[j];
            EXPECT_EQ(state->Work.WorkAge[j], state->Data.DataAge[i]);
            EXPECT_EQ(state->Work.WorkMeasure[j], state->Data.DataMeasure[i]);
            EXPECT_EQ(state->Work.WorkRawWeight[j], state->Data.DataWeight[i]);  // -999 too, in mode 0
        }
    }
}

TEST(ExtractFitData, SetsRecordNumbersAndTheFullRanges)
{
    auto state = emptyDataSet();
    addRecord(state->Data, 7.25, 120.5);
    // The missing age drops this record, so working slot 2 holds record 3. Row numbers and slots
    // therefore differ from here on.
    addRecord(state->Data, -999.0, 99.0);
    addRecord(state->Data, 2.5, 131.0);
    addRecord(state->Data, 11.0, 88.25);
    state->Data.DataRowNo[3] = 0;  // a stale number is renumbered
    // A leftover error flag must not survive a new extraction, so it is set beforehand and
    // expected to be 0 afterwards.
    state->Data.DataLoadError = 1;
    ExtractFitData(state->Data, state->Work);

    EXPECT_EQ(state->Data.DataRowNo[3], 3);
    EXPECT_EQ(state->Data.DataLoadError, 0);
    EXPECT_THAT(workRows(state->Work), ElementsAre(1, 3, 4));
    const WorkState& w = state->Work;
    EXPECT_EQ(w.WorkAgeMin, 2.5);
    EXPECT_EQ(w.WorkAgeMax, 11.0);
    EXPECT_EQ(w.WorkMeasureMin, 88.25);
    EXPECT_EQ(w.WorkMeasureMax, 131.0);
    EXPECT_EQ(state->Data.DataAgeMin, 2.5);
    EXPECT_EQ(state->Data.DataMeasureMax, 131.0);
    // Without limits the limits follow the full ranges.
    EXPECT_EQ(w.WorkAgeLow, 2.5);
    EXPECT_EQ(w.WorkAgeHigh, 11.0);
    EXPECT_EQ(w.WorkMeasureLow, 88.25);
    EXPECT_EQ(w.WorkMeasureHigh, 131.0);
}

TEST(ExtractFitData, AnEmptySetHasZeroRanges)
{
    auto state = emptyDataSet();
    addRecord(state->Data, -999.0, 10.0);
    // The stale 5.0 makes the check meaningful: a new state already holds 0, so without it the
    // test would pass even if the extraction wrote nothing to the ranges.
    state->Work.WorkAgeMin = 5.0;
    ExtractFitData(state->Data, state->Work);
    EXPECT_EQ(state->Work.WorkCount, 0);
    EXPECT_EQ(state->Work.WorkAgeMin, 0.0);
    EXPECT_EQ(state->Work.WorkMeasureMax, 0.0);
}

TEST(ExtractFitData, LimitsKeepBothEndsAndLeaveTheRangesBeforeThem)
{
    const struct {
        const char* name;
        std::int16_t ageLimited, measureLimited;
        std::vector<std::int32_t> rows;
    } cases[] = {
        {"no limits", 0, 0, {1, 2, 3, 4, 5}},
        {"ages 2 to 5", 1, 0, {2, 3, 4}},
        {"measurements 20 to 40", 0, 1, {2, 3, 4}},
        {"both", 1, 1, {2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = emptyDataSet();
        // Records 1 and 5 lie just outside the limits in both columns, and records 2 and 4 sit
        // exactly on an age limit and a measurement limit. Both ends therefore have to be
        // inclusive for rows 2, 3 and 4 to remain.
        const double ages[] = {1.999, 2.0, 3.5, 5.0, 5.001};
        const double measures[] = {50.0, 20.0, 30.0, 40.0, 40.000001};
        for (int i = 0; i < 5; ++i)
            addRecord(state->Data, ages[i], measures[i]);
        WorkState& w = state->Work;
        w.WorkAgeLimited = c.ageLimited;
        w.WorkAgeLow = 2.0;
        w.WorkAgeHigh = 5.0;
        w.WorkMeasureLimited = c.measureLimited;
        w.WorkMeasureLow = 20.0;
        w.WorkMeasureHigh = 40.0;
        ExtractFitData(state->Data, w);

        EXPECT_EQ(workRows(w), c.rows);
        EXPECT_EQ(w.WorkAgeMin, 1.999);  // ranges of the set before the limits
        EXPECT_EQ(w.WorkAgeMax, 5.001);
        EXPECT_EQ(w.WorkMeasureMin, 20.0);
        EXPECT_EQ(w.WorkMeasureMax, 50.0);
        // An active limit keeps the value set by the user, while an inactive one is overwritten
        // with the end of the full range. With ages unlimited, the 2.0 set above becomes 1.999.
        EXPECT_EQ(w.WorkAgeLow, c.ageLimited ? 2.0 : 1.999);
        EXPECT_EQ(w.WorkMeasureHigh, c.measureLimited ? 40.0 : 50.0);
    }
}

TEST(BuildWeights, GivesTheWeightsOfEachMode)
{
    // Mode 0 gives 1 whatever the raw value, even for -999 or 0. Mode 1 copies the raw weight.
    // Mode 2 multiplies it by the number of records over the sum of the weights, so two weights of
    // 0.25 become 2 * 0.25 / 0.5 = 1.
    const struct {
        std::int16_t mode;
        std::vector<double> raw, want;
    } cases[] = {
        {0, {1, 2, -999, 0}, {1, 1, 1, 1}},
        {1, {1, 2.5, 3, 2}, {1, 2.5, 3, 2}},
        {2, {1, 2, 3, 2}, {0.5, 1, 1.5, 1}},  // 4 * raw / 8
        {2, {0.25, 0.25}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.raw));
        auto state = std::make_unique<AppState>();
        WorkState& w = state->Work;
        w.WorkWeightMode = c.mode;
        w.WorkCount = static_cast<std::int32_t>(c.raw.size());
        // Slot 0 is not a record, so the values start at index 1, and WorkCount must match their
        // number because it tells BuildWeights how many to read.
        std::copy(c.raw.begin(), c.raw.end(), w.WorkRawWeight.begin() + 1);
        BuildWeights(w);
        EXPECT_THAT(std::vector<double>(w.WorkWeight.begin() + 1, w.WorkWeight.begin() + 1 + w.WorkCount),
                    ElementsAreArray(c.want));
    }
}

TEST(BuildWeights, RescaledWeightsSumToTheNumberOfRecords)
{
    auto state = std::make_unique<AppState>();
    WorkState& w = state->Work;
    // A constant seed makes the run repeatable with a given library. The lognormal weights are all
    // positive and differ widely in size, which puts more strain on the rescaling than near-equal
    // weights would.
    std::mt19937 rng(11);
    std::lognormal_distribution<double> weight(0.0, 1.5);
    w.WorkCount = 5000;
    for (std::int32_t i = 1; i <= w.WorkCount; ++i)
        w.WorkRawWeight[i] = weight(rng);
    w.WorkWeightMode = 2;
    BuildWeights(w);
    const double sum = std::accumulate(w.WorkWeight.begin() + 1, w.WorkWeight.begin() + 1 + w.WorkCount, 0.0);
    // 5000 roundings of a few units in the last place each.
    EXPECT_NEAR(sum, 5000.0, 1e-9);
    // Proportions are those of the raw weights.
    EXPECT_DOUBLE_EQ(w.WorkWeight[17] / w.WorkWeight[4000], w.WorkRawWeight[17] / w.WorkRawWeight[4000]);
}

TEST(BuildWeights, AnUnknownModeWritesNothing)
{
    auto state = std::make_unique<AppState>();
    WorkState& w = state->Work;
    w.WorkCount = 2;
    // NaN cannot be mistaken for a weight the other modes would write here, so finding it
    // afterwards shows the slots were not touched. It needs isnan because NaN compares unequal to
    // itself.
    w.WorkWeight[1] = w.WorkWeight[2] = std::numeric_limits<double>::quiet_NaN();
    w.WorkWeightMode = 3;
    BuildWeights(w);
    EXPECT_TRUE(std::isnan(w.WorkWeight[1]));
    EXPECT_TRUE(std::isnan(w.WorkWeight[2]));
}

// The working set of a test holding the given labels, all records usable.
std::unique_ptr<AppState> labelled(const std::vector<QString>& labels, double firstAge = 1.0)
{
    // Ages rise by one per label, so with the default start the record number and its age are
    // equal. Tests below rely on this when they cut records off by age or recognise a record by
    // its age after it has moved.
    auto state = emptyDataSet();
    double age = firstAge;
    for (const QString& label : labels)
        addRecord(state->Data, age++, 50.0, 1.0, label);
    state->Data.DataColumnSet = 2;
    ExtractFitData(state->Data, state->Work);
    return state;
}

std::vector<QString> groups(const DataStore& data)
{
    // Slot 0 is skipped and the end comes from DataGroupCount, not from the array size, since the
    // array can be longer than the list.
    return {data.DataGroups.begin() + 1, data.DataGroups.begin() + 1 + data.DataGroupCount};
}

TEST(BuildGroupList, DistinctTrimmedLabelsInCharacterCodeOrder)
{
    // Trimmed, the eight labels become b, b, B, a, empty, b, TAB b and empty, which leaves five
    // distinct ones. Character codes put the empty label first, then TAB (9), B (66), a (97) and b
    // (98).
    auto state = labelled({" b", "b ", "B", "a", "", "b", "\tb", "  "});
    state->Data.DataGroupFilter = 0;
    BuildGroupList(state->Data, state->Work);
    // Blanks around a label do not count; a TAB does, and case does.
    EXPECT_THAT(groups(state->Data), ElementsAre("", "\tb", "B", "a", "b"));
    EXPECT_THAT(std::vector<std::int32_t>(state->Data.DataGroupChosen.begin() + 1,
                                          state->Data.DataGroupChosen.begin() + 6),
                ElementsAre(1, 1, 1, 1, 1));
    // Records keep their labels as read; only the list is trimmed.
    EXPECT_EQ(state->Work.WorkSelector[1], " b");
}

TEST(BuildGroupList, KeepsTheChoiceOnlyWhileTheListIsUnchanged)
{
    auto state = labelled({"girls", "boys", "girls", "both"});
    DataStore& data = state->Data;
    BuildGroupList(data, state->Work);
    ASSERT_THAT(groups(data), ElementsAre("both", "boys", "girls"));
    data.DataGroupFilter = 1;
    // The flags belong to positions in the sorted list and not to names: slot 1 means "both" just
    // as long as the list stays the same. This is why a choice can be kept only for an unchanged
    // list.
    data.DataGroupChosen[1] = 0;  // boys and girls only

    BuildGroupList(data, state->Work);
    EXPECT_EQ(data.DataGroupFilter, 1);
    EXPECT_THAT(std::vector<std::int32_t>(data.DataGroupChosen.begin() + 1, data.DataGroupChosen.begin() + 4),
                ElementsAre(0, 1, 1));
    EXPECT_THAT(std::vector<QString>(data.DataGroupsOld.begin() + 1, data.DataGroupsOld.end()),
                ElementsAre("both", "boys", "girls"));

    // An age limit that leaves out every "both" record keeps the list and the choice:
    // the group is there again once the limit widens.
    state->Work.WorkAgeLimited = 1;
    state->Work.WorkAgeLow = 1.0;
    state->Work.WorkAgeHigh = 3.0;
    ExtractFitData(data, state->Work);
    ASSERT_EQ(state->Work.WorkCount, 3);
    BuildGroupList(data, state->Work);
    EXPECT_THAT(groups(data), ElementsAre("both", "boys", "girls"));
    EXPECT_EQ(data.DataGroupFilter, 1);

    // A "both" record that is no longer usable changes the list: all chosen, filter off.
    data.DataMeasure[4] = MissingValue;
    ExtractFitData(data, state->Work);
    BuildGroupList(data, state->Work);
    EXPECT_THAT(groups(data), ElementsAre("boys", "girls"));
    EXPECT_EQ(data.DataGroupFilter, 0);
    EXPECT_EQ(data.DataGroupChosen[1], 1);
    EXPECT_EQ(data.DataGroupChosen[2], 1);
}

TEST(BuildGroupList, AnEmptyWorkingSetHasNoGroup)
{
    auto state = labelled({"a", "b"});
    DataStore& data = state->Data;
    BuildGroupList(data, state->Work);
    // The filter is switched on first so that the test can see it go off: with no groups left, a
    // filter still on would have nothing to choose from.
    data.DataGroupFilter = 1;
    data.DataMeasure[1] = data.DataMeasure[2] = 0.0;  // nothing usable is left
    ExtractFitData(data, state->Work);
    ASSERT_EQ(state->Work.WorkCount, 0);

    BuildGroupList(data, state->Work);
    EXPECT_EQ(data.DataGroupCount, 0);
    EXPECT_EQ(data.DataGroupFilter, 0);
}

// A selector column may hold a different label on every record; the list must be built
// in n log n. A search per record would make 5e9 label comparisons here and take minutes.
TEST(BuildGroupList, HundredThousandDistinctLabelsInReasonableTime)
{
    std::vector<QString> labels;
    // The number is padded to six digits so that character order equals numeric order. Without the
    // zeros "child 10" would sort before "child 2", and the first and last labels could not be
    // named in advance.
    for (int i = 0; i < MaxRecords; ++i)
        labels.push_back(QStringLiteral("child %1").arg(i, 6, 10, QChar(u'0')));
    // Shuffling keeps the input from arriving already sorted, which could hide the cost of sorting
    // or the lack of it.
    std::shuffle(labels.begin(), labels.end(), std::mt19937(3));
    auto state = labelled(labels);

    // The clock starts after the records are stored and extracted, so just the list building is
    // timed. steady_clock does not jump when the system time is adjusted.
    const auto started = std::chrono::steady_clock::now();
    BuildGroupList(state->Data, state->Work);
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // This is an ASSERT because the checks below read slot MaxRecords, which makes sense only if
    // the list really has that many entries.
    ASSERT_EQ(state->Data.DataGroupCount, MaxRecords);
    EXPECT_EQ(state->Data.DataGroups[1], "child 000000");
    EXPECT_EQ(state->Data.DataGroups[MaxRecords], "child 099999");
    EXPECT_TRUE(std::is_sorted(state->Data.DataGroups.begin() + 1, state->Data.DataGroups.end()));
    EXPECT_LT(elapsed, std::chrono::seconds(5));  // well under a second in fact
}

TEST(ApplyGroupSelection, KeepsChosenRecordsOnceInRecordOrder)
{
    auto state = labelled({"a", "b", " a ", "c", "a"});
    DataStore& data = state->Data;
    BuildGroupList(data, state->Work);
    data.DataGroupChosen[1] = 1;  // a
    data.DataGroupChosen[2] = 0;  // b
    data.DataGroupChosen[3] = 1;  // c
    // The order of calls matters: BuildGroupList sets the sorted labels and their flags, this call
    // turns the flags into the list of chosen labels, and ApplyGroupSelection then filters the
    // working records by that list.
    BuildSelectedGroupList(data);
    ASSERT_EQ(data.DataChosenGroupCount, 2);
    EXPECT_EQ(data.DataChosenGroups.size(), 4u);  // room for every group
    EXPECT_EQ(data.DataChosenGroups[1], "a");
    EXPECT_EQ(data.DataChosenGroups[2], "c");

    // A chosen label listed twice (as a file may list it) still keeps each record once.
    data.DataChosenGroups = {QString(), "a", " a", "c"};
    data.DataChosenGroupCount = 3;
    ApplyGroupSelection(data, state->Work);
    EXPECT_THAT(workRows(state->Work), ElementsAre(1, 3, 4, 5));
    // Record 2 was a "b", so record 3 moves down into slot 2. Its age 3.0 and its untrimmed label
    // must move with it, although the label is matched without its blanks.
    EXPECT_EQ(state->Work.WorkAge[2], 3.0);
    EXPECT_EQ(state->Work.WorkSelector[2], " a ");

    // The flags for "a" and "c" are still 1 here, yet no record remains: the selection follows the
    // chosen list and its count, not the flags.
    data.DataChosenGroupCount = 0;
    ApplyGroupSelection(data, state->Work);
    EXPECT_EQ(state->Work.WorkCount, 0);
}

std::vector<double> roundedAges(std::vector<double> ages)
{
    // The ages go in at slot 1 and come back from the same slots, so callers can write plain
    // lists. WorkCount must be set before the call because it bounds the records that are rounded.
    auto state = std::make_unique<AppState>();
    WorkState& w = state->Work;
    w.WorkCount = static_cast<std::int32_t>(ages.size());
    std::copy(ages.begin(), ages.end(), w.WorkAge.begin() + 1);
    RoundWorkAges(w);
    return {w.WorkAge.begin() + 1, w.WorkAge.begin() + 1 + w.WorkCount};
}

TEST(RoundWorkAges, DecimalsFollowTheSizeOfTheSampledAges)
{
    // The decimals fall by one with each further digit before the point: 4 below 10, 3 below 100,
    // 1 for 1250 and 0 from 10000 on. For 12.34567 that means 12345.67, rounded to 12346 and
    // divided back to 12.346. In the last case N is 5, so records 2 and 4 are sampled and give 4
    // decimals, which also apply to 50000.123456.
    const struct {
        const char* name;
        std::vector<double> ages, want;
    } cases[] = {
        {"below 10: 4 decimals", {3.14159, 2.718281, 9.99996, 0.00005},
         {3.1416, 2.7183, 10.0, 0.0}},  // 0.00005 * 10^4 comes to exactly 0.5: to even
        {"10 to 99: 3", {12.34567, 15.0005, 99.1234}, {12.346, 15.0, 99.123}},
        {"1250: 1", {1250.25, 1250.75, 1250.04}, {1250.2, 1250.8, 1250.0}},  // true halves to even
        {"10000 on: none", {10000.5, 10001.5, 12345.4}, {10000.0, 10002.0, 12345.0}},
        {"negative: -5 gives 4", {-5.123456, -4.5, -4.00004}, {-5.1235, -4.5, -4.0}},
        {"negative: -15 gives 3", {-15.12345, -14.9999, -15.0}, {-15.123, -15.0, -15.0}},
        // Only records 2, N / 2 and N - 1 count: a large first and last age does not.
        {"sampled only", {50000.123456, 1.23456, 2.34567, 3.45678, 60000.654321},
         {50000.1235, 1.2346, 2.3457, 3.4568, 60000.6543}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(roundedAges(c.ages), ElementsAreArray(c.want));
    }
}

TEST(RoundWorkAges, TinySetsStayInsideTheirRecords)
{
    // With one record, the sample positions 2, N / 2 = 0 and N - 1 = 0 all lie outside the data
    // and have to be brought back to record 1.
    EXPECT_THAT(roundedAges({7.123456}), ElementsAre(7.1235));
    EXPECT_THAT(roundedAges({}), ElementsAre());
    // For two records the positions are 2, 1 and 1, so both ages are sampled. The result has 3
    // decimals, as 12.34567 requires; 3.0 alone would give 4 and leave 12.3457.
    EXPECT_THAT(roundedAges({12.34567, 3.0}), ElementsAre(12.346, 3.0));
}

TEST(ClearData, EmptiesRecordsAndWorkingSetOnly)
{
    auto state = emptyDataSet();
    addRecord(state->Data, 4.0, 20.0, 3.0, "x");
    state->Data.DataPage = 7;
    state->Data.DataGroupCount = 2;
    state->Data.DataNameAge = "Months";
    ExtractFitData(state->Data, state->Work);
    // These values are set after ExtractFitData because it writes the missing count and, without
    // limits, the lower age limit itself. Set earlier, they would be gone before ClearData runs.
    state->Data.DataMissingCount = 4;
    state->Work.WorkWeight[1] = 2.0;
    state->Work.WorkAgeCount = 1;
    state->Work.WorkAgeLow = 3.0;

    ClearData(state->Data, state->Work);
    const DataStore& d = state->Data;
    const WorkState& w = state->Work;
    EXPECT_EQ(d.DataRowCount, 0);
    EXPECT_EQ(d.DataPage, 1);
    // Slot 0, the one used record and the last slot stand for the whole array. Cleared ages and
    // measurements hold the missing value and weights hold 1, unlike a newly made state, whose
    // ages are 0.
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, RecordSlots - 1}) {
        EXPECT_EQ(d.DataAge[i], -999.0);
        EXPECT_EQ(d.DataMeasure[i], -999.0);
        EXPECT_EQ(d.DataWeight[i], 1.0);
        EXPECT_TRUE(d.DataSelector[i].isEmpty());
        EXPECT_EQ(w.WorkAge[i], -999.0);
        EXPECT_EQ(w.WorkMeasure[i], -999.0);
        EXPECT_EQ(w.WorkRawWeight[i], 1.0);
        EXPECT_TRUE(w.WorkSelector[i].isEmpty());
    }
    EXPECT_EQ(w.WorkCount, 0);
    EXPECT_EQ(w.WorkAgeCount, 0);
    EXPECT_EQ(w.WorkAgeMax, 0.0);
    EXPECT_EQ(w.WorkAgeLow, 0.0);
    // Left as they were: nothing reads them beyond the counts.
    EXPECT_EQ(w.WorkWeight[1], 2.0);
    EXPECT_EQ(w.WorkRowNo[1], 1);
    EXPECT_EQ(d.DataRowNo[1], 1);
    EXPECT_EQ(d.DataMissingCount, 4);
    EXPECT_EQ(d.DataGroupCount, 2);
    EXPECT_EQ(d.DataNameAge, "Months");
}

TEST(ResetDataLayout, ForgetsLayoutOptionsAndGroupCounts)
{
    auto state = std::make_unique<AppState>();
    DataStore& d = state->Data;
    WorkState& w = state->Work;
    // All of these start non-zero, so a 0 at the end proves that ResetDataLayout wrote it.
    d.DataFieldSelector = 4;
    d.DataFixWeightEnd = 12;
    d.DataFixMeasureDecimals = 2;
    d.DataColumnSet = 3;
    d.DataGroupFilter = 1;
    d.DataGroupCount = 5;
    d.DataChosenGroupCount = 2;
    w.WorkWeightMode = 2;
    w.WorkAgeLimited = 1;
    w.WorkMeasureLimited = 1;
    ResetDataLayout(d, w);
    // A braced list in a range-for needs a single element type, so the fields of different widths
    // are each converted to 64 bits.
    for (const std::int64_t v : {std::int64_t{d.DataFieldSelector}, std::int64_t{d.DataFixWeightEnd},
                                 std::int64_t{d.DataFixMeasureDecimals}, std::int64_t{d.DataColumnSet},
                                 std::int64_t{d.DataGroupFilter}, std::int64_t{d.DataGroupCount},
                                 std::int64_t{d.DataChosenGroupCount}, std::int64_t{w.WorkWeightMode},
                                 std::int64_t{w.WorkAgeLimited}, std::int64_t{w.WorkMeasureLimited}})
        EXPECT_EQ(v, 0);
}

TEST(SetDefaultColumnNames, NamesTheFourColumns)
{
    auto state = std::make_unique<AppState>();
    SetDefaultColumnNames(state->Data);
    EXPECT_EQ(state->Data.DataNameAge, "Age");
    EXPECT_EQ(state->Data.DataNameMeasure, "Measure");
    EXPECT_EQ(state->Data.DataNameWeight, "Weighting");
    EXPECT_EQ(state->Data.DataNameSelector, "Selector");
}

TEST(WeightGroupFlags, ColumnSetAndFlagsAgree)
{
    // The column set adds 1 for a weight column and 2 for a selector column, so 3 means both.
    // Outside 0 to 3 the two output arguments are not written, so a caller has to give them a
    // value beforehand.
    const struct { std::int16_t set, weight, selector; } cases[] = {
        {0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 7, 7}, {-1, 7, 7},  // 7: left unchanged
    };
    for (const auto& c : cases) {
        auto state = std::make_unique<AppState>();
        state->Data.DataColumnSet = c.set;
        std::int16_t weight = 7, selector = 7;
        GetWeightGroupFlags(state->Data, weight, selector);
        EXPECT_EQ(weight, c.weight) << c.set;
        EXPECT_EQ(selector, c.selector) << c.set;
    }
}

TEST(WeightGroupFlags, LosingAColumnDropsTheOptionsThatNeedIt)
{
    // The flags are reduced to yes or no before they are added: 5 and 9 give 1 + 2 = 3. Gaining a
    // column does not switch its option on, so mode 0 stays 0 in the fourth case although weights
    // are there, while losing the selector column turns the group filter off.
    const struct {
        std::int16_t hasWeight, hasSelector, modeBefore, filterBefore;
        std::int16_t set, mode, filter;
    } cases[] = {
        {0, 0, 1, 1, 0, 0, 0},
        {0, 1, 2, 1, 2, 2, 1},  // rescaled weights stay rescaled
        {1, 0, 1, 0, 1, 1, 0},
        {1, 1, 0, 1, 3, 0, 1},
        {5, 9, 1, 1, 3, 1, 1},  // any non-zero flag counts
    };
    for (const auto& c : cases) {
        auto state = std::make_unique<AppState>();
        state->Work.WorkWeightMode = c.modeBefore;
        state->Data.DataGroupFilter = c.filterBefore;
        SetWeightGroupMode(state->Data, state->Work, c.hasWeight, c.hasSelector);
        EXPECT_EQ(state->Data.DataColumnSet, c.set);
        EXPECT_EQ(state->Work.WorkWeightMode, c.mode);
        EXPECT_EQ(state->Data.DataGroupFilter, c.filter);
    }
}

}  // namespace
