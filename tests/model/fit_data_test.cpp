// The working set as the fit receives it: rebuilt with its limits and groups, then
// rounded, weighted and sorted into distinct ages by the real starting-curve library.

#include "model/fit_data.h"

#include "data/data_columns.h"
#include "data/start_defaults.h"
#include "support/record_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::Each;

TEST(PrepareFitData, RangesFollowTheWorkingSetAfterLimits)
{
    for (const std::int16_t limited : {0, 1}) {
        SCOPED_TRACE(limited);
        auto state = emptyDataSet();
        for (int i = 1; i <= 10; ++i)
            addRecord(state->Data, i, 100.0 + 3 * ((i * 7) % 10));
        state->Work.WorkAgeLimited = limited;
        state->Work.WorkAgeLow = 3.0;
        state->Work.WorkAgeHigh = 7.0;
        state->Data.DataState = 2;
        PrepareFitData(*state, 0);

        const WorkState& w = state->Work;
        EXPECT_EQ(state->Data.DataState, 1);
        // Measurements 100 + 3 ((7 i) mod 10): 121, 112, 103, 124, 115, 106, 127, 118,
        // 109, 100; over ages 3..7 from 103 to 127.
        EXPECT_EQ(w.WorkAgeMin, limited ? 3.0 : 1.0);
        EXPECT_EQ(w.WorkAgeMax, limited ? 7.0 : 10.0);
        EXPECT_EQ(w.WorkMeasureMin, limited ? 103.0 : 100.0);
        EXPECT_EQ(w.WorkMeasureMax, 127.0);
        EXPECT_EQ(state->Data.DataAgeMin, 1.0);  // the full range stays
    }
}

TEST(PrepareFitData, AppliesTheChosenGroupsAndTheirRanges)
{
    auto state = emptyDataSet();
    DataStore& data = state->Data;
    const struct { double age, measure; const char* group; } records[] = {
        {1, 10, "boys"}, {2, 20, "girls"}, {3, 30, "boys "}, {4, 40, "both"}, {5, 50, "girls"},
    };
    for (const auto& r : records)
        addRecord(data, r.age, r.measure, 1.0, r.group);
    data.DataColumnSet = 2;
    PrepareFitData(*state, 1);
    ASSERT_EQ(data.DataGroupCount, 3);  // both, boys, girls
    EXPECT_EQ(state->Work.WorkCount, 5);

    // The selection dialog's choice, with its list of chosen labels.
    data.DataGroupFilter = 1;
    data.DataGroupChosen[1] = 0;  // not "both"
    data.DataGroupChosen[3] = 0;  // not "girls"
    BuildSelectedGroupList(data);
    PrepareFitData(*state, 1);  // the list is unchanged, so the choice stands
    EXPECT_EQ(data.DataGroupFilter, 1);
    EXPECT_THAT(workRows(state->Work), ElementsAre(1, 3));
    EXPECT_EQ(data.DataChosenGroupCount, 1);
    EXPECT_EQ(data.DataChosenGroups[1], "boys");
    EXPECT_EQ(state->Work.WorkAgeMin, 1.0);
    EXPECT_EQ(state->Work.WorkAgeMax, 3.0);
    EXPECT_EQ(state->Work.WorkMeasureMax, 30.0);
}

TEST(PrepareFitData, RebuildsTheGroupListOnlyWhenAskedAndASelectorExists)
{
    const struct { std::int16_t columnSet, buildGroups; bool rebuilt; } cases[] = {
        {2, 1, true}, {3, 1, true}, {2, 0, false}, {1, 1, false}, {0, 1, false},
    };
    for (const auto& c : cases) {
        auto state = emptyDataSet();
        addRecord(state->Data, 1.0, 10.0, 1.0, "a");
        addRecord(state->Data, 2.0, 20.0, 1.0, "b");
        state->Data.DataColumnSet = c.columnSet;
        state->Data.DataGroupCount = 9;  // stale
        PrepareFitData(*state, c.buildGroups);
        EXPECT_EQ(state->Data.DataGroupCount, c.rebuilt ? 2 : 9)
            << c.columnSet << " " << c.buildGroups;
    }
}

// Three records at each age 0.5, 1.0, ..., 20.0, two of them off by less than the
// rounding keeps (3 decimals, since the sampled ages reach 20): 40 distinct ages.
std::unique_ptr<AppState> jitteredAges()
{
    auto state = emptyDataSet();
    SetStartupDefaults(*state);
    for (int k = 1; k <= 40; ++k)
        for (const auto& [offset, measure] : {std::pair{0.0, 50.0}, {3e-6, 50.25}, {-4e-6, 49.5}})
            addRecord(state->Data, 0.5 * k + offset, measure + k, 1.0 + k % 3);
    PrepareFitData(*state, 0);
    return state;
}

TEST(CalcStartCurves, SortsTheRoundedAgesIntoDistinctAges)
{
    auto state = jitteredAges();
    ASSERT_EQ(state->Work.WorkCount, 120);
    state->Work.WorkWeightMode = 1;
    CalcStartCurves(*state);

    const WorkState& w = state->Work;
    EXPECT_EQ(w.WorkAgeCount, 40);
    EXPECT_EQ(w.WorkAgeMin, 0.5);  // the first and last distinct (rounded) ages
    EXPECT_EQ(w.WorkAgeMax, 20.0);
    EXPECT_EQ(w.WorkMeasureMin, 50.5);
    EXPECT_EQ(w.WorkMeasureMax, 90.25);
    std::vector<double> want;
    for (int k = 1; k <= 40; ++k)
        want.push_back(0.5 * k);
    const auto xg = workBlock(w, 120, 40, work::XG);
    EXPECT_THAT(std::vector<double>(xg.begin(), xg.end()), testing::ElementsAreArray(want));
    EXPECT_THAT(workNcnt(w, 120, 40), Each(3));
    // Raw weights used as read: three records of weight 1 + k mod 3 at age k / 2.
    const auto wg = workBlock(w, 120, 40, work::WG);
    for (int k = 1; k <= 40; ++k)
        EXPECT_EQ(wg[k - 1], 3.0 * (1 + k % 3)) << k;
    EXPECT_EQ(state->Data.DataState, 0);
    EXPECT_EQ(state->Fit.FitRestart, 1);
}

TEST(CalcStartCurves, GivenSmoothingParametersStay)
{
    auto fresh = jitteredAges();
    CalcStartCurves(*fresh);
    EXPECT_THAT(std::vector<double>(fresh->Fit.FitAlpha.begin() + 1, fresh->Fit.FitAlpha.end()),
                Each(testing::Gt(0.0)));

    auto given = jitteredAges();
    given->Fit.FitAlphaGiven = 1;
    given->Fit.FitAlpha = {0.0, 2.385, 0.5, 7.0};
    CalcStartCurves(*given);
    EXPECT_THAT(given->Fit.FitAlpha, ElementsAre(0.0, 2.385, 0.5, 7.0));
    EXPECT_EQ(given->Work.WorkAgeMax, 20.0);  // the ranges are still set
}

TEST(CalcStartCurves, ResetsTheFixedValuesOfCurvesNotHeldFixed)
{
    const struct { std::array<double, 4> edf, fixedBefore, fixedAfter; } cases[] = {
        {{0, 0, 3, 0.5}, {0, 2.5, 7, 0.2}, {0, 2.5, 0, 0}},  // only an edf of exactly 0 keeps it
        {{0, 3, 0, 0}, {0, -1, 110, 0.08}, {0, 1, 110, 0.08}},
        {{0, 3, 5, 3}, {0, 0, 0, 1}, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        FitState fit;
        fit.FitEdf = c.edf;
        fit.FitFixed = c.fixedBefore;
        ResetUnusedFixedValues(fit);
        EXPECT_THAT(fit.FitFixed, testing::ElementsAreArray(c.fixedAfter));
    }
}

}  // namespace
