// The copy of a fit out of the work arrays must bring every result of that fit with the
// sizes and settings it was made with, so that no later edit mixes fits or data.

#include "model/fit_results.h"
#include "model/checked_math.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CopyFitResults, CopiesTheFitWithTheSnapshotOfWhatItUsed)
{
    const auto work = std::make_unique<WorkState>();
    work->WorkCount = 6;
    work->WorkAgeCount = 3;
    work->WorkAgeMin = 1.0;
    work->WorkAgeMax = 4.0;
    const std::int32_t n = 6, ng = 3;
    const double ages[] = {1.0, 2.5, 4.0};
    for (std::int32_t i = 1; i <= n; ++i) {
        work->WorkRealArea[i] = 0.1 * i - 0.3;                    // Z
        work->WorkIntArea[work::igrpStart(n) + i - 1] = (i + 1) / 2;  // two records per age
        work->WorkAge[i] = ages[(i - 1) / 2];
        work->WorkRowNo[i] = 2 * i + 1;  // rows 3, 5, ... as after a group selection
    }
    const auto put = [&](work::Block b, std::int32_t column, std::int32_t g, double v) {
        work->WorkRealArea[work::blockStart(n, ng, b) + column * ng + g - 1] = v;
    };
    for (std::int32_t g = 1; g <= ng; ++g) {
        put(work::XG, 0, g, ages[g - 1]);
        put(work::LG, 0, g, 0.5 + g);
        put(work::MG, 0, g, 10.0 + g);
        put(work::SG, 0, g, 0.1 * g);
        put(work::XT, 0, g, -7.0);  // the library's scale; recomputed from the snapshot
        for (std::int32_t c = 0; c < 3; ++c) {
            put(work::D2, c, g, 100.0 * (c + 1) + g);
            put(work::SE, c, g, 0.01 * (c + 1) * g);
        }
    }

    FitState fit;
    fit.FitAgeScale = -1.0;
    fit.FitAgePower = 0.5;
    fit.FitAgeOffset = 0.25;
    fit.FitEdf = {0, 1.0, 4.5, 3.2};
    fit.FitLink = {0, 0, 1, 1};
    fit.FitResult[6] = -1.0;
    CopyFitResults(*work, fit);

    const FitSnapshot& used = fit.FitUsed;
    EXPECT_EQ(used.WorkCount, 6);
    EXPECT_EQ(used.WorkAgeCount, 3);
    EXPECT_EQ(used.WorkAgeMin, 1.0);
    EXPECT_EQ(used.WorkAgeMax, 4.0);
    EXPECT_EQ(used.FitAgeScale, -1.0);
    EXPECT_EQ(used.FitAgePower, 0.5);
    EXPECT_EQ(used.FitAgeOffset, 0.25);
    EXPECT_EQ(used.FitEdf, fit.FitEdf);
    EXPECT_EQ(used.FitLink, fit.FitLink);

    EXPECT_EQ(fit.FitAge.size(), 4u);
    EXPECT_EQ(fit.FitMAccel.size(), 4u);
    EXPECT_EQ(fit.FitZ.size(), 7u);
    EXPECT_EQ(fit.FitZQuantile.size(), 7u);
    const PowerScale scale{0.5, 0.25, 1.0, 4.0};
    for (std::int32_t g = 1; g <= ng; ++g) {
        EXPECT_EQ(fit.FitAge[g], ages[g - 1]);
        EXPECT_EQ(fit.FitM[g], 10.0 + g);
        EXPECT_EQ(fit.FitSCurv[g], 300.0 + g);
        EXPECT_EQ(fit.FitMSe[g], 0.02 * g);
        EXPECT_NEAR(fit.FitAgeT[g], scale(ages[g - 1]), 1e-12);
    }
    for (std::int32_t i = 1; i <= n; ++i)
        EXPECT_EQ(fit.FitZ[i], 0.1 * i - 0.3);
    EXPECT_NO_THROW(CheckFitArrays(fit));

    // The records' ages and rows are the fit's own: a later edit of the working set
    // leaves them as the z-scores were computed.
    work->WorkAge[1] = 99.0;
    work->WorkRowNo[1] = 1;
    ASSERT_EQ(fit.FitPointAge.size(), 7u);
    ASSERT_EQ(fit.FitPointRowNo.size(), 7u);
    for (std::int32_t i = 1; i <= n; ++i) {
        EXPECT_EQ(fit.FitPointAge[i], ages[(i - 1) / 2]);
        EXPECT_EQ(fit.FitPointRowNo[i], 2 * i + 1);
    }
}

TEST(CheckFitArrays, RefusesArraysThatDoNotHoldTheFit)
{
    HandFit hand;
    hand.ages = {1.0, 2.0, 3.0, 4.0};
    hand.l = hand.m = hand.s = makeNaturalSpline({1, 2, 3, 4}, 1, 0, {0, 0});
    FitState fit = hand.build();
    EXPECT_NO_THROW(CheckFitArrays(fit));
    fit.FitUsed.WorkAgeCount = 5;  // more ages than the arrays hold
    EXPECT_THROW(CheckFitArrays(fit), CalcError);
    fit.FitUsed.WorkAgeCount = 4;
    fit.FitUsed.WorkCount = 101;   // more records than FitZ holds
    EXPECT_THROW(CheckFitArrays(fit), CalcError);
    fit.FitUsed = FitSnapshot{};   // no fit yet
    EXPECT_THROW(CheckFitArrays(fit), CalcError);
}

}  // namespace
