// The first check of every fit: its messages, their order, and the room that the
// work arrays leave for distinct ages, with the starting curves computed by the real
// starting-curve library.

#include "model/fit_preconditions.h"

#include "model/fit_data.h"
#include "support/record_store.h"
#include "support/recording_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

using testing::ElementsAre;

const QString NotEnoughData = "Not enough data - fewer than 20 points.";
const QString NotEnoughMemory = "Not enough memory to run LMS.";
const QString NoVariation = "Cannot fit the model - all ages or all measurements the same.";

// n records whose ages take `distinct` values 0.01, 0.02, ... in turn (distinct after
// the rounding of ages too), with varying measurements; the working set rebuilt and
// the starting curves stale, as after a data change.
std::unique_ptr<AppState> dataSet(std::int32_t n, std::int32_t distinct, bool constantMeasure = false)
{
    auto state = emptyDataSet();
    for (std::int32_t i = 1; i <= n; ++i)
        addRecord(state->Data, ((i - 1) % distinct + 1) * 0.01, constantMeasure ? 80.0 : 50.0 + i % 7);
    PrepareFitData(*state, 0);
    return state;
}

// The texts CheckData showed, and the cancel flag it left.
struct Outcome {
    std::vector<QString> texts;
    std::int16_t cancel;
};

Outcome check(AppState& state, std::int16_t cancel = 0)
{
    RecordingMessages messages;
    CheckData(state, messages, cancel);
    for (const auto& e : messages.entries()) {
        EXPECT_EQ(e.title, "LMStavoli");
        EXPECT_EQ(e.icon, Messages::Icon::Exclamation);
        EXPECT_FALSE(e.question);
    }
    return {messages.texts(), cancel};
}

TEST(CheckData, RefusesTooFewPointsFirst)
{
    const struct {
        const char* name;
        std::int32_t records, distinct;
        bool constant;
        std::vector<QString> texts;
    } cases[] = {
        {"19 records", 19, 19, false, {NotEnoughData}},
        {"20 records pass", 20, 20, false, {}},
        {"19 and constant: the first message only", 19, 19, true, {NotEnoughData}},
        {"constant measurements", 30, 30, true, {NoVariation}},
        {"one age", 30, 1, false, {NoVariation}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = dataSet(c.records, c.distinct, c.constant);
        const Outcome outcome = check(*state);
        EXPECT_EQ(outcome.texts, c.texts);
        EXPECT_EQ(outcome.cancel, c.texts.empty() ? 0 : 1);
    }
}

TEST(CheckData, TheWorkingCountDecidesAsWellAsTheRecordCount)
{
    auto state = dataSet(25, 25);
    state->Work.WorkAgeLimited = 1;  // ages 0.01 to 0.19: 19 records
    state->Work.WorkAgeLow = 0.01;
    state->Work.WorkAgeHigh = 0.19;
    PrepareFitData(*state, 0);
    ASSERT_EQ(state->Work.WorkCount, 19);
    EXPECT_THAT(check(*state).texts, ElementsAre(NotEnoughData));
    EXPECT_EQ(state->Data.DataState, 1);  // nothing computed
}

TEST(CheckData, BringsStaleStartingCurvesUpToDate)
{
    auto state = dataSet(40, 8);
    ASSERT_EQ(state->Data.DataState, 1);
    state->Fit.FitRestart = 0;
    EXPECT_TRUE(check(*state).texts.empty());
    EXPECT_EQ(state->Data.DataState, 0);
    EXPECT_EQ(state->Work.WorkAgeCount, 8);
    EXPECT_EQ(state->Fit.FitRestart, 1);

    // Constant measurements are found after the starting curves were recomputed,
    // and those stay computed.
    auto constant = dataSet(40, 8, true);
    EXPECT_THAT(check(*constant).texts, ElementsAre(NoVariation));
    EXPECT_EQ(constant->Data.DataState, 0);
    EXPECT_EQ(constant->Work.WorkAgeCount, 8);
}

TEST(CheckData, NeverClearsCancel)
{
    auto state = dataSet(40, 8);
    EXPECT_EQ(check(*state, 1).cancel, 1);
}

// WORK holds the N z-scores and 42 blocks of NG values in 478000 places: the largest
// NG is (478000 - N) div 42, never rounded up.
TEST(CheckData, DistinctAgesMustFitIntoTheWorkArray)
{
    const struct { std::int32_t n, distinct; bool refused; } cases[] = {
        {20000, 10904, false},  // 20000 + 42 * 10904 = 477968
        {20000, 10905, true},   // 478010
        {100000, 9000, false},  // 478000 exactly
        {100000, 9001, true},
        {11116, 11116, false},  // up to N = 11116 any number of ages fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " records, " << c.distinct << " ages");
        auto state = dataSet(c.n, c.distinct);
        const Outcome outcome = check(*state);
        EXPECT_EQ(state->Work.WorkAgeCount, c.distinct);  // counted by the library
        EXPECT_EQ(state->Data.DataState, 0);
        if (c.refused)
            EXPECT_THAT(outcome.texts, ElementsAre(NotEnoughMemory));
        else
            EXPECT_TRUE(outcome.texts.empty());
    }
}

// Starting curves computed elsewhere (after a System File was read) are not computed
// again, yet their distinct ages are still checked.
TEST(CheckData, ChecksTheRoomEvenWithCurrentStartingCurves)
{
    auto state = dataSet(20000, 100);
    CalcStartCurves(*state);
    ASSERT_EQ(state->Data.DataState, 0);
    state->Work.WorkAgeCount = 10905;
    EXPECT_THAT(check(*state).texts, ElementsAre(NotEnoughMemory));
    EXPECT_EQ(state->Work.WorkAgeCount, 10905);
}

}  // namespace
