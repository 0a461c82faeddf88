// Centiles are the inverse of the LMS z-score: checked against the z-score formula, its
// limit at L = 0, and the rule that a non-positive Box-Cox base has no centile.

#include "model/centiles.h"

#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The LMS z-score of a measurement y, written out here independently of the program.
double zScore(double y, double l, double m, double s)
{
    return l == 0.0 ? std::log(y / m) / s : (std::pow(y / m, l) - 1.0) / (l * s);
}

TEST(CalcCentile, ZeroSDScoreIsTheMedianForEveryL)
{
    for (const float l : {-2.0f, -1.0f, -0.5f, 0.0f, 0.3f, 1.0f, 2.5f}) {
        SCOPED_TRACE(l);
        EXPECT_EQ(CalcCentile(l, 12.5f, 0.08f, 0.0f), 12.5);
    }
}

TEST(CalcCentile, ApproachesTheLogNormalCentileAsLTendsToZero)
{
    const float m = 12.5f, s = 0.1f;
    for (const float z : {-2.0f, 1.5f}) {
        const double limit = m * std::exp(static_cast<double>(s) * z);
        double previous = INFINITY;
        for (const float l : {1e-2f, -1e-2f, 1e-3f, -1e-3f, 1e-4f, -1e-4f}) {
            SCOPED_TRACE(testing::Message() << "z " << z << " L " << l);
            const double diff = std::fabs(CalcCentile(l, m, s, z) - limit);
            // ln(1 + LSz)/L = Sz - L(Sz)^2/2 + ...: the gap is about |L| (Sz)^2 / 2 of M.
            EXPECT_LE(diff, std::fabs(l) * std::pow(s * z, 2) * m);
            if (l > 0) {
                EXPECT_LT(diff, previous);
                previous = diff;
            }
        }
    }
}

TEST(CalcCentile, RoundTripFromMeasurementThroughZScore)
{
    const float m = 12.5f, s = 0.12f;
    for (const float l : {-1.3f, 0.0f, 0.5f, 2.0f}) {
        for (const double y : {9.0, 12.5, 17.0}) {
            SCOPED_TRACE(testing::Message() << "L " << l << " y " << y);
            const float z = static_cast<float>(zScore(y, l, m, s));
            EXPECT_NEAR(CalcCentile(l, m, s, z), y, 2e-6 * y);
        }
    }
}

TEST(CalcCentile, NoCentileWithoutAPositiveBoxCoxBase)
{
    const struct {
        float l, s, z;
    } cases[] = {
        {0.4f, 0.1f, -30.0f},   // base -0.2, exponent 2.5
        {0.5f, 0.1f, -30.0f},   // base -0.5: squaring it would make a number of nothing
        {1.0f, 0.2f, -6.0f},    // base -0.2: M (1 + S z) would be a negative measurement
        {-1.0f, 0.1f, 10.0f},   // base 0 with exponent -1
        {2.0f, 0.25f, -2.0f},   // base 0 with exponent 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "L " << c.l << " S " << c.s << " z " << c.z);
        EXPECT_EQ(CalcCentile(c.l, 20.0f, c.s, c.z), CentileFailed);
    }
    EXPECT_EQ(CalcCentile(0.0f, 1.0f, 100.0f, 10.0f), CentileFailed);  // overflow
}

// A display grid with L = 1, M = 10, S = 0.1 except S = 0.2 at point 40.
struct Grid {
    std::vector<float> l = std::vector<float>(102, 1.0f);
    std::vector<float> m = std::vector<float>(102, 10.0f);
    std::vector<float> s = std::vector<float>(102, 0.1f);
    std::vector<float> ages = std::vector<float>(102, 0.0f);
    Grid()
    {
        s[40] = 0.2f;
        for (int i = 1; i <= 101; ++i)
            ages[i] = 0.5f * i;
    }
};

CentState selection(std::vector<float> z)
{
    CentState cent;
    cent.CentCount = static_cast<std::int32_t>(z.size());
    z.insert(z.begin(), 0.0f);
    cent.CentZ = z;
    return cent;
}

// The program's starting centiles: seven SD scores 0.6667 apart about the median.
const std::vector<float> SevenCentiles = {-2.0001f, -1.3334f, -0.6667f, 0.0f, 0.6667f, 1.3334f, 2.0001f};

TEST(CalcCentileCurves, AFailedRowIsDrawnAsTheNearestGoodRow)
{
    // S rises from 0.103 to 0.4 along the grid, M from 10.1 to 20.1. Under L = 2 the
    // base 1 + 2 S z is not positive for z <= -1/(2 S): at S = 0.4 from z = -1.25 down,
    // so the two lowest centiles fail at the old ages and both take the third (z -0.6667).
    // Under L = -2 the base 1 - 2 S z fails for z >= 1/(2 S): the two highest centiles
    // fail and take the fifth (z 0.6667). The rows of each case, by the row drawn there.
    const struct {
        float l;
        std::vector<int> drawnAs;  // rows 1..7
    } cases[] = {
        {2.0f, {3, 3, 3, 4, 5, 6, 7}},
        {-2.0f, {1, 2, 3, 4, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "L " << c.l);
        Grid g;
        g.l.assign(102, c.l);
        for (int i = 1; i <= 101; ++i) {
            g.m[i] = 10.0f + 0.1f * static_cast<float>(i);
            g.s[i] = 0.1f + 0.003f * static_cast<float>(i);
        }
        CentState cent = selection(SevenCentiles);
        Array2D<float> rows;
        CalcCentileCurves(g.l, g.m, g.s, g.ages, rows, cent);
        EXPECT_EQ(cent.CentUnavailable, FlagFalse);
        ASSERT_EQ(rows.last1(), 7);
        for (int j = 1; j <= 7; ++j) {
            SCOPED_TRACE(testing::Message() << "row " << j);
            const int source = c.drawnAs[static_cast<std::size_t>(j - 1)];
            EXPECT_EQ(cent.CentFailed[static_cast<std::size_t>(j)], source == j ? 0 : 1);
            const double z = SevenCentiles[static_cast<std::size_t>(source - 1)];
            EXPECT_EQ(rows(j, 0), 0.0f);
            for (int i = 1; i <= 101; ++i) {
                const double boxCox = g.m[i] * std::pow(1.0 + double(c.l) * g.s[i] * z, 1.0 / c.l);
                EXPECT_FLOAT_EQ(rows(j, i), static_cast<float>(boxCox)) << "point " << i;
            }
        }
        for (int i = 1; i <= 101; ++i)
            EXPECT_EQ(rows(0, i), g.ages[i]);
    }
}

TEST(CalcCentileCurves, NoComputableCentile)
{
    const Grid g;
    CentState cent = selection({-6.0f});
    Array2D<float> rows;
    CalcCentileCurves(g.l, g.m, g.s, g.ages, rows, cent);
    EXPECT_EQ(cent.CentUnavailable, FlagTrue);
    EXPECT_EQ(rows(1, 40), -999.0f);  // the row keeps its failure values
    EXPECT_FLOAT_EQ(rows(1, 39), 4.0f);

    // A centile beyond the single-precision range ends the computation.
    Grid wide;
    wide.l.assign(102, 0.0f);
    wide.s.assign(102, 50.0f);
    CentState big = selection({0.0f, 2.0f});
    CalcCentileCurves(wide.l, wide.m, wide.s, wide.ages, rows, big);
    EXPECT_EQ(big.CentUnavailable, FlagTrue);
}

TEST(BuildCentileList, KeepsTheFilledRowsInOrder)
{
    CentState cent;
    cent.CentListPct.fill(EmptyCentileSlot);
    cent.CentListZ.fill(EmptyCentileSlot);
    cent.CentListPct[2] = 97.0f;
    cent.CentListZ[2] = 1.88f;
    cent.CentListPct[7] = 3.0f;
    cent.CentListZ[7] = -1.88f;
    RecordingMessages messages;
    BuildCentileList(cent, messages);
    EXPECT_TRUE(messages.entries().empty());
    EXPECT_EQ(cent.CentUsedCount, 2);
    EXPECT_EQ(cent.CentUsedPct, (std::vector<float>{0.0f, 97.0f, 3.0f}));
    EXPECT_EQ(cent.CentUsedZ, (std::vector<float>{0.0f, 1.88f, -1.88f}));
}

TEST(BuildCentileList, AnEmptyListFallsBackToTheMedian)
{
    CentState cent;
    cent.CentListPct.fill(EmptyCentileSlot);
    cent.CentListZ.fill(EmptyCentileSlot);
    RecordingMessages messages;
    BuildCentileList(cent, messages);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("The minimum number of percentiles is 1."));
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
    EXPECT_EQ(messages.entries()[0].icon, Messages::Icon::Exclamation);
    EXPECT_EQ(cent.CentUsedCount, 1);
    EXPECT_EQ(cent.CentListPct[1], 50.0f);
    EXPECT_EQ(cent.CentListZ[1], 0.0f);
    EXPECT_EQ(cent.CentUsedPct, (std::vector<float>{0.0f, 50.0f}));
    EXPECT_EQ(cent.CentUsedZ, (std::vector<float>{0.0f, 0.0f}));
}

TEST(SortSingles, Ascending)
{
    std::vector<float> a{99.0f, 0.67f, -1.2f, 0.0f, -1.2f};
    SortSingles(a, 4);
    EXPECT_EQ(a, (std::vector<float>{99.0f, -1.2f, -1.2f, 0.0f, 0.67f}));
    std::vector<float> one{0.0f, 3.0f};
    SortSingles(one, 1);
    EXPECT_EQ(one, (std::vector<float>{0.0f, 3.0f}));
    std::vector<float> shortArray{0.0f, 2.0f, 1.0f};
    SortSingles(shortArray, 10);  // a count beyond the array sorts what is there
    EXPECT_EQ(shortArray, (std::vector<float>{0.0f, 1.0f, 2.0f}));
}

}  // namespace
