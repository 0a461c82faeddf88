// The graph settings: the loaders that copy a kind's row into the working settings, the
// default titles by kind, the resets of a new data set, the scale questions of the
// builders and the title rewrite after a variable rename.

#include "data/graph_resets.h"
#include "data/graph_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture with a fresh AppState whose two variable names are set before any title is loaded; the
// default titles "Age (years)" and "Height" expected below come from these. The state is held
// through a pointer, so even a const Names leaves the AppState open to change.
struct Names {
    std::unique_ptr<AppState> app = std::make_unique<AppState>();
    Names()
    {
        app->Data.DataNameAge = QStringLiteral("Age (years)");
        app->Data.DataNameMeasure = QStringLiteral("Height");
    }
};

TEST(GraphSettings, DefaultTitlesByKind)
{
    const Names n;
    const struct {
        GraphKind kind;
        const char* caption;
        const char* bottom;
        const char* left;
    } cases[] = {
        {KindDataPlot, "Data Plot", "Age (years)", "Height"},
        {KindZScores, "Z Scores", "Age (years)", "Z scores"},
        {KindDetrendedQQ, "Detrended Q-Q Plot", "Expected Normal Quantile", "Observed-Expected"},
        {KindQTests, "Q Tests for Fit", "Degrees of Freedom", "Q Statistic"},
        {KindLCurve, "L Curve", "Age (years)", "L"},
        {KindMCurve, "M Curve", "Age (years)", "M"},
        {KindSCurve, "S Curve", "Age (years)", "S"},
        {KindCentiles, "Centiles", "Age (years)", "Height"},
        {KindMVelocity, "M Curve Velocity", "Age (years)", "M Curve Velocity"},
        {KindMAcceleration, "M Curve Acceleration", "Age (years)", "M Curve Acceleration"},
    };
    // All kinds run on one AppState, so each pass also starts with the working titles the previous
    // kind left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        GraphState& g = n.app->Graph;
        // The customised flag of this kind is still 0, so the loader must drop this stale text,
        // both from the working title and from the stored row.
        g.GraphTitle[c.kind] = QStringLiteral("left from before");
        // Unlike the texts, the style survives the load of a kind that was never customised: 2
        // goes in and 2 must come out.
        g.GraphYTitleStyle[c.kind] = 2;
        LoadTitles(c.kind, n.app->Data, g);
        EXPECT_EQ(GraphCaption(c.kind), QString::fromLatin1(c.caption));
        EXPECT_TRUE(g.GraphCurTitle.isEmpty());
        EXPECT_EQ(g.GraphCurXTitle, QString::fromLatin1(c.bottom));
        EXPECT_EQ(g.GraphCurYTitle, QString::fromLatin1(c.left));
        EXPECT_EQ(g.GraphCurYTitleStyle, 2);
        // Stored back for the graph-edit dialog, still not customised.
        EXPECT_TRUE(g.GraphTitle[c.kind].isEmpty());
        EXPECT_EQ(g.GraphXTitle[c.kind], QString::fromLatin1(c.bottom));
        EXPECT_EQ(g.GraphYTitle[c.kind], QString::fromLatin1(c.left));
        EXPECT_EQ(g.GraphTitlesSet[c.kind], 0);
    }
}

TEST(GraphSettings, CustomisedTitlesAreKeptAndDefaultsFollowARename)
{
    Names n;
    GraphState& g = n.app->Graph;
    // With the flag at 1 the loader takes the row as it stands instead of building defaults.
    g.GraphTitlesSet[KindMCurve] = 1;
    g.GraphTitle[KindMCurve] = QStringLiteral("Boys");
    g.GraphXTitle[KindMCurve] = QStringLiteral("Years");
    g.GraphYTitle[KindMCurve] = QStringLiteral("Median");
    g.GraphYTitleStyle[KindMCurve] = 0;
    // Renamed after the row was filled: a loader that rebuilt the bottom title from the variable
    // name would show "Months" instead of "Years".
    n.app->Data.DataNameAge = QStringLiteral("Months");
    LoadTitlesMCurve(n.app->Data, g);
    EXPECT_EQ(g.GraphCurTitle, QStringLiteral("Boys"));
    EXPECT_EQ(g.GraphCurXTitle, QStringLiteral("Years"));
    EXPECT_EQ(g.GraphCurYTitle, QStringLiteral("Median"));
    EXPECT_EQ(g.GraphCurYTitleStyle, 0);

    // A kind never customised shows the age variable's new name at its next load.
    LoadTitlesLCurve(n.app->Data, g);
    EXPECT_EQ(g.GraphCurXTitle, QStringLiteral("Months"));
}

TEST(GraphSettings, AxisLoaderCopiesAUserRangeAndZeroesAnAutomaticAxis)
{
    GraphState g;
    // Rows are indexed by kind from 1 up to and including GraphKindCount. Every value depends on
    // k, so a loader that reads a neighbouring row fails the checks.
    for (int k = 1; k <= GraphKindCount; ++k) {
        g.GraphXTicks[k] = static_cast<std::int16_t>(k);
        g.GraphXMin[k] = 0.5f * k;
        g.GraphXMax[k] = 10.0f + k;
        g.GraphYTicks[k] = static_cast<std::int16_t>(k + 1);
        g.GraphYMin[k] = -2.0f * k;
        g.GraphYMax[k] = 3.0f * k;
    }
    g.GraphXManual[KindCentiles] = 1;  // Y automatic, old range values stay in the row
    LoadAxisCentiles(g);
    EXPECT_EQ(g.GraphCurXManual, 1);
    // KindCentiles is row 8: ticks 8, minimum 0.5 * 8 = 4, maximum 10 + 8 = 18. These values are
    // exact in single precision, so plain equality holds.
    EXPECT_EQ(g.GraphCurXTicks, 8);
    EXPECT_EQ(g.GraphCurXMin, 4.0f);
    EXPECT_EQ(g.GraphCurXMax, 18.0f);
    EXPECT_EQ(g.GraphCurYManual, 0);
    EXPECT_EQ(g.GraphCurYTicks, 0);
    EXPECT_EQ(g.GraphCurYMin, 0.0f);
    EXPECT_EQ(g.GraphCurYMax, 0.0f);

    // The same state is loaded again on purpose. The X fields still hold 4 and 18 from the
    // centiles, so the zeros below show that an automatic axis is cleared and not just left alone.
    // Y comes from row 4: ticks 4 + 1 = 5, range -2 * 4 = -8 to 3 * 4 = 12.
    g.GraphYManual[KindQTests] = 1;
    LoadAxis(KindQTests, g);
    EXPECT_EQ(g.GraphCurXManual, 0);
    EXPECT_EQ(g.GraphCurXMin, 0.0f);
    EXPECT_EQ(g.GraphCurXMax, 0.0f);
    EXPECT_EQ(g.GraphCurYManual, 1);
    EXPECT_EQ(g.GraphCurYTicks, 5);
    EXPECT_EQ(g.GraphCurYMin, -8.0f);
    EXPECT_EQ(g.GraphCurYMax, 12.0f);

    // The working Y axis still holds the user range -8 to 12 here, so the reset has something to
    // clear.
    ResetAxisScale(g);
    EXPECT_EQ(GetAxisScaleMode(g), ScaleBothAutomatic);
    EXPECT_EQ(g.GraphCurYTicks, 0);
    EXPECT_EQ(g.GraphCurYMin, 0.0f);
    EXPECT_EQ(g.GraphCurYMax, 0.0f);
}

TEST(GraphSettings, ANewDataSetGivesDefaultTitlesUpAndAutomaticAxes)
{
    Names n;
    GraphState& g = n.app->Graph;
    g.GraphTitlesSet[KindZScores] = 1;
    g.GraphXTitle[KindZScores] = QStringLiteral("custom");
    g.GraphYTitleStyle[KindZScores] = 0;
    g.GraphXManual[KindZScores] = 1;
    g.GraphYManual[KindZScores] = 1;
    g.GraphXMin[KindZScores] = 2.0f;
    // The resets come before the loaders because the working settings are filled from the rows at
    // load time; a reset made afterwards would leave the old working values standing.
    ResetGraphTitleFlags(*n.app);
    ResetGraphScaleFlags(*n.app);
    LoadTitlesZScores(n.app->Data, g);
    LoadAxisZScores(g);
    EXPECT_EQ(g.GraphCurXTitle, QStringLiteral("Age (years)"));
    // The row held 0, and a load alone keeps the stored style, so the 1 comes from the resets.
    EXPECT_EQ(g.GraphCurYTitleStyle, 1);
    EXPECT_EQ(GetAxisScaleMode(g), ScaleBothAutomatic);
    EXPECT_EQ(g.GraphXMin[KindZScores], 2.0f);  // kept, but not in force
}

TEST(GraphSettings, ScaleModeOfTheWorkingAxes)
{
    const struct {
        std::int16_t x, y;
        AxisScaleMode mode;
        // Expected answer of HasUserXRange. In the last row it is false although the X flag is 1:
        // the answer depends on both flags together, not on the X flag alone.
        bool userX;
    } cases[] = {
        {0, 0, ScaleBothAutomatic, false},
        {1, 1, ScaleBothUser, true},
        {1, 0, ScaleXUserOnly, true},
        {0, 1, ScaleYUserOnly, false},
        {1, 2, ScaleBothAutomatic, false},  // any other flag value: neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        GraphState g;
        g.GraphCurXManual = c.x;
        g.GraphCurYManual = c.y;
        EXPECT_EQ(GetAxisScaleMode(g), c.mode);
        EXPECT_EQ(HasUserXRange(g), c.userX);
    }
}

TEST(GraphSettings, XRangeIncludesBothEndsInSinglePrecision)
{
    GraphState g;
    // Only the two limits are set; the manual flags are left at their initial values, so the range
    // check is tested on the limits by themselves.
    g.GraphCurXMin = 5.0f;
    g.GraphCurXMax = 10.5f;
    const struct {
        float x;
        std::int16_t in;
    } cases[] = {{5.0f, 1}, {10.5f, 1}, {7.0f, 1}, {4.999f, 0}, {10.501f, 0}, {-7.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(IsInXRange(c.x, g), c.in);
    }
    // A double just above the maximum that rounds onto it in single precision is inside;
    // one a single-precision step above is not (the step at 10.5 is 2^-20).
    EXPECT_EQ(IsInXRangeDouble(10.5 + 1e-9, g), 1);
    // The step is about 9.5e-7, so 2e-6 is some 2.1 steps and rounds to two steps above the
    // maximum. The 1e-9 before it is far less than half a step and vanishes in the rounding.
    EXPECT_EQ(IsInXRangeDouble(10.5 + 2e-6, g), 0);

    g.GraphCurXMin = g.GraphCurXMax = 3.0f;  // a degenerate range holds one value
    EXPECT_EQ(IsInXRange(3.0f, g), 1);
    EXPECT_EQ(IsInXRange(3.0001f, g), 0);
    EXPECT_EQ(IsInXRange(2.9999f, g), 0);
}

TEST(GraphSettings, RenameRewritesTheTitlesThatHoldTheOldName)
{
    Names n;
    GraphState& g = n.app->Graph;
    for (int k = 1; k <= GraphKindCount; ++k) {
        // The blanks around the name must not prevent a match, and the rewritten title comes out
        // as "months" without them.
        g.GraphXTitle[k] = QStringLiteral(" age ");
        g.GraphYTitle[k] = QStringLiteral("ht");
    }
    g.GraphXTitle[KindSCurve] = QStringLiteral("Age");  // case counts: not renamed
    // The new names must be in the data before the calls below, which are handed only the old name
    // and take the new one from there.
    n.app->Data.DataNameAge = QStringLiteral("months");
    n.app->Data.DataNameMeasure = QStringLiteral("height");
    RenameAgeInTitles(QStringLiteral("age"), n.app->Data, g);
    RenameMeasureInTitles(QStringLiteral("ht  "), n.app->Data, g);
    for (int k = 1; k <= GraphKindCount; ++k) {
        SCOPED_TRACE(k);
        // The detrended Q-Q plot and the Q tests have no age axis, so their bottom title stays
        // even though its text matches.
        const bool ageKind = k != KindDetrendedQQ && k != KindQTests && k != KindSCurve;
        EXPECT_EQ(g.GraphXTitle[k], ageKind ? QStringLiteral("months") : (k == KindSCurve ? QStringLiteral("Age") : QStringLiteral(" age ")));
        // The M curve belongs here although its default left title is "M": a title holding the
        // measure's name is rewritten there too.
        const bool measureKind = k == KindDataPlot || k == KindMCurve || k == KindCentiles;
        EXPECT_EQ(g.GraphYTitle[k], measureKind ? QStringLiteral("height") : QStringLiteral("ht"));
    }
}

}  // namespace
