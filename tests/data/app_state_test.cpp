// A default-constructed AppState is the clean state every test starts from: nothing
// counted, every array already spanning the indexes the program uses, and no data
// shared between two states.

#include "data/app_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// The element type is taken from the range itself, so one helper serves numbers, strings and the
// records in MonLines, as long as the type can be compared with ==. An empty range also gives
// true, so this check says nothing about sizes; ArraysSpanTheirIndexRanges covers those.
template <class Range>
bool allDefault(const Range& values)
{
    using T = std::decay_t<decltype(*std::begin(values))>;
    return std::all_of(std::begin(values), std::end(values), [](const T& v) { return v == T{}; });
}

TEST(AppState, StartsWithNothingCounted)
{
    const auto state = std::make_unique<AppState>();
    // The counts have different integer widths, so they are widened to 64 bits to fit one table.
    // The values are copied when the table is built, so later changes to the state would not show
    // in it.
    const struct { const char* name; std::int64_t value; } counts[] = {
        {"DataRowCount", state->Data.DataRowCount},
        {"DataGroupCount", state->Data.DataGroupCount},
        {"DataChosenGroupCount", state->Data.DataChosenGroupCount},
        {"DataPreviewCount", state->Data.DataPreviewCount},
        {"DataState", state->Data.DataState},
        {"WorkCount", state->Work.WorkCount},
        {"WorkAgeCount", state->Work.WorkAgeCount},
        {"FitQGroups", state->Fit.FitQGroups},
        {"CentCount", state->Cent.CentCount},
        {"CentUsedCount", state->Cent.CentUsedCount},
        {"MonCount", state->Mon.MonCount},
        {"SetRecentCount", state->Set.SetRecentCount},
        {"ExpStepLast", state->Exp.ExpStepLast},
    };
    // EXPECT_EQ carries on after a failure, so the name in the message is what tells which counter
    // was not 0.
    for (const auto& c : counts)
        EXPECT_EQ(c.value, 0) << c.name;

    // Not a single record, working value or work-array element is left over.
    EXPECT_TRUE(allDefault(state->Data.DataAge));
    EXPECT_TRUE(allDefault(state->Data.DataSelector));
    EXPECT_TRUE(allDefault(state->Work.WorkMeasure));
    EXPECT_TRUE(allDefault(state->Work.WorkRealArea));
    EXPECT_TRUE(allDefault(state->Work.WorkIntArea));
    EXPECT_TRUE(allDefault(state->Mon.MonLines));
    EXPECT_TRUE(allDefault(state->Graph.GraphTitle));
}

// Each array reaches the last index the program uses: a fixed array its declared upper
// bound, a resized one the bound it has with every count 0 (element 0 alone).
TEST(AppState, ArraysSpanTheirIndexRanges)
{
    const auto state = std::make_unique<AppState>();
    const AppState& s = *state;
    // A wanted size is the last index plus one, because element 0 exists beside the 1-based
    // records: indexes 0 to 100000 make 100001 elements, and 0 to 478000 make 478001. An array
    // sized by a count has one element while that count is 0.
    const struct { const char* name; std::size_t size, want; } arrays[] = {
        {"DataAge", s.Data.DataAge.size(), 100001},
        {"DataMeasure", s.Data.DataMeasure.size(), 100001},
        {"DataWeight", s.Data.DataWeight.size(), 100001},
        {"DataSelector", s.Data.DataSelector.size(), 100001},
        {"DataRowNo", s.Data.DataRowNo.size(), 100001},
        {"DataGroups", s.Data.DataGroups.size(), 100001},
        {"DataGroupChosen", s.Data.DataGroupChosen.size(), 100001},
        {"DataGroupsOld", s.Data.DataGroupsOld.size(), 1},
        {"DataChosenGroups", s.Data.DataChosenGroups.size(), 1},
        {"DataPreview", s.Data.DataPreview.size(), 1001},
        {"WorkAge", s.Work.WorkAge.size(), 100001},
        {"WorkMeasure", s.Work.WorkMeasure.size(), 100001},
        {"WorkRawWeight", s.Work.WorkRawWeight.size(), 100001},
        {"WorkWeight", s.Work.WorkWeight.size(), 100001},
        {"WorkRowNo", s.Work.WorkRowNo.size(), 100001},
        {"WorkSelector", s.Work.WorkSelector.size(), 100001},
        {"WorkRealArea", s.Work.WorkRealArea.size(), 478001},
        {"WorkIntArea", s.Work.WorkIntArea.size(), 300001},
        {"FitEdf", s.Fit.FitEdf.size(), 4},
        {"FitLink", s.Fit.FitLink.size(), 4},
        {"FitLimits", s.Fit.FitLimits.size(), 4},
        {"FitTolerances", s.Fit.FitTolerances.size(), 5},
        {"FitResult", s.Fit.FitResult.size(), 7},
        {"FitAge", s.Fit.FitAge.size(), 1},
        {"FitZ", s.Fit.FitZ.size(), 1},
        {"FitLoopNotConv", s.Fit.FitLoopNotConv.size(), 1},
        {"CurveAge", s.Curve.CurveAge.size(), 102},
        {"CurvePrevMAccel", s.Curve.CurvePrevMAccel.size(), 102},
        {"CurveQQZ", s.Curve.CurveQQZ.size(), 62},
        {"CentZ", s.Cent.CentZ.size(), 1},
        {"CentListPct", s.Cent.CentListPct.size(), 31},
        {"GraphTitle", s.Graph.GraphTitle.size(), 11},
        {"GraphYMax", s.Graph.GraphYMax.size(), 11},
        {"WinUseShown", s.Win.WinUseShown.size(), 13},
        {"WinHeight", s.Win.WinHeight.size(), 13},
        {"ExpUnitNames", s.Exp.ExpUnitNames.size(), 5},
        {"ExpLmsAtAge", s.Exp.ExpLmsAtAge.size(), 4},
        {"MonLines", s.Mon.MonLines.size(), 1001},
        {"MonSortTag", s.Mon.MonSortTag.size(), 1001},
        {"MonPlotEdfL", s.Mon.MonPlotEdfL.size(), 1},
    };
    for (const auto& a : arrays)
        EXPECT_EQ(a.size, a.want) << a.name;

    // Tables: (first1..last1, first2..last2).
    const struct { const char* name; std::int32_t f1, l1, f2, l2; std::int32_t w1, wl1, w2, wl2; } tables[] = {
        {"CurveCent", s.Curve.CurveCent.first1(), s.Curve.CurveCent.last1(),
         s.Curve.CurveCent.first2(), s.Curve.CurveCent.last2(), 0, 0, 0, 101},
        {"FitLoopCrit", s.Fit.FitLoopCrit.first1(), s.Fit.FitLoopCrit.last1(),
         s.Fit.FitLoopCrit.first2(), s.Fit.FitLoopCrit.last2(), 0, 0, 0, 3},
    };
    // Bounds are inclusive at both ends, so the first index 0..0 is one row and not an empty one.
    // CurveCent then holds 1 * 102 elements and FitLoopCrit 1 * 4. SCOPED_TRACE adds the table
    // name to whichever of the four checks fails.
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.f1, t.w1);
        EXPECT_EQ(t.l1, t.wl1);
        EXPECT_EQ(t.f2, t.w2);
        EXPECT_EQ(t.l2, t.wl2);
    }
    EXPECT_TRUE(s.Fit.FitQTable.values().empty());  // no Q tests before a fit
}

TEST(AppState, EachStateOwnsItsData)
{
    auto dirty = std::make_unique<AppState>();
    // Writes go to the highest index of the large arrays, so the test also touches the far end of
    // the storage and not just its beginning.
    dirty->Data.DataAge[100000] = 12.5;
    dirty->Data.DataRowCount = 100000;
    dirty->Work.WorkRealArea[478000] = 1.0;
    dirty->Mon.MonLines[1000].text = QStringLiteral("   3.0*");
    dirty->Graph.GraphXTitle[KindMAcceleration] = QStringLiteral("Age");
    // This changes the bounds as well as the contents: the first index now ends at 7, and the last
    // check below expects 0 in the new state.
    dirty->Curve.CurveCent.reset(0, 7, 0, 101);

    // The first state is still alive here, so the second cannot be given the same memory. A value
    // from above that shows up in it would have to come from shared storage.
    const auto fresh = std::make_unique<AppState>();
    EXPECT_EQ(fresh->Data.DataAge[100000], 0.0);
    EXPECT_EQ(fresh->Data.DataRowCount, 0);
    EXPECT_EQ(fresh->Work.WorkRealArea[478000], 0.0);
    EXPECT_TRUE(fresh->Mon.MonLines[1000].text.isEmpty());
    EXPECT_TRUE(fresh->Graph.GraphXTitle[KindMAcceleration].isEmpty());
    EXPECT_EQ(fresh->Curve.CurveCent.last1(), 0);
}

TEST(SharedTypes, OnlyTheExactMissingValueIsMissing)
{
    // Near 999 neighbouring doubles lie about 1.1e-13 apart, so -999.0000000000001 is stored as
    // the value right next to -999. A comparison with even a tiny tolerance would call it missing.
    const struct { double value; bool missing; } cases[] = {
        {-999.0, true}, {-999.5, false}, {-998.0, false}, {-999.0000000000001, false}, {0.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isMissing(c.value), c.missing) << c.value;
}

TEST(SharedTypes, WindowOrderOfEachChartKind)
{
    // "\winuse" lists the charts as codes 1..10; the saved rectangles put them in slots 3..12.
    EXPECT_EQ(winCodeOf(KindDataPlot), 1);
    // The slot is the code plus 2: code 1 goes to slot 3 and code 10 to slot 12, which is the last
    // index of the 13-element window arrays. Checking both ends catches a shift in either
    // numbering.
    EXPECT_EQ(winSlotOf(KindDataPlot), 3);
    EXPECT_EQ(winCodeOf(KindMAcceleration), 10);
    EXPECT_EQ(winSlotOf(KindMAcceleration), 12);
}

// The Q-test table and the loop tables are handed to the libraries whole: element
// (i, j) must sit where a column-major array with these bounds keeps it.
TEST(Array2D, StoresColumnMajorFromItsFirstElement)
{
    // Each value spells its own indexes, so 32 is row 3, column 2. Its place is (3 - 1) + (2 - 1)
    // * 4 = 6, counted from 0, and want[6] is 32. Stored by rows, the list would begin 11, 12, 13.
    Array2D<double> q(1, 4, 1, 3);  // FitQTable for three group counts
    for (std::int32_t t = 1; t <= 4; ++t)
        for (std::int32_t g = 1; g <= 3; ++g)
            q(t, g) = 10.0 * t + g;
    const std::vector<double> want = {11, 21, 31, 41, 12, 22, 32, 42, 13, 23, 33, 43};
    EXPECT_EQ(std::vector<double>(q.values().begin(), q.values().end()), want);

    // With both first indexes at 0 there are 3 rows and 4 columns. Element (2, 3) lies at 2 + 3 *
    // 3 = 11, the last of the 12, so a wrong row count or offset would miss it.
    Array2D<std::int16_t> runs(0, 2, 0, 3);  // FitLoopEdf for two runs, row and column 0 unused
    runs(2, 3) = 7;
    EXPECT_EQ(runs.values()[2 + 3 * 3], 7);
    EXPECT_EQ(runs.values().size(), 12u);
}

TEST(Array2D, ResetClearsEveryElement)
{
    // The bounds stay the same across this reset, so the storage need not change size. The old
    // 55.5 must still go, which merely resizing a vector to its present size would not do.
    Array2D<float> cent(0, 2, 0, 101);
    cent(2, 101) = 55.5f;
    cent.reset(0, 2, 0, 101);
    EXPECT_EQ(cent(2, 101), 0.0f);

    // The extent is last - first + 1, here 0 - 1 + 1 = 0, and 0 * 5 leaves no elements although
    // the second dimension has five.
    cent.reset(1, 0, 1, 5);  // an empty first dimension holds nothing
    EXPECT_TRUE(cent.values().empty());
}

}  // namespace
