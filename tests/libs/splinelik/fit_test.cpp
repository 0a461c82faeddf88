// The LMS fit through the shared library, as the program calls it: closed forms,
// simulated data from known curves, the monitor record, and every status.

#include "fit_support.h"
#include "iteration.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace splinelik::test;
using testing::AnyOf;

namespace {

// 2 pi as the single-precision value the deviances use.
constexpr double TwoPiSingle = 6.283185005187988;

double logLikConstant(const LmsData& d)
{
    double c = -(d.n / 2.0) * std::log(TwoPiSingle);
    for (std::int32_t i = 1; i <= d.n; ++i)
        c -= std::log(d.y[static_cast<std::size_t>(i)]);
    return c;
}

// The log-likelihood of the data under the fitted curves at each record's age,
// with the z-scores recomputed from the curves.
struct Likelihood {
    double ll = 0.0;
    std::vector<double> z;
};

Likelihood likelihoodOf(FitRun& r, const LmsData& d)
{
    const auto l = r.block(work::LG), m = r.block(work::MG), s = r.block(work::SG);
    const auto igrp = r.igrp();
    Likelihood out;
    for (std::int32_t i = 0; i < d.n; ++i) {
        const auto g = static_cast<std::size_t>(igrp[static_cast<std::size_t>(i)] - 1);
        const double y = d.y[static_cast<std::size_t>(i) + 1], w = d.w[static_cast<std::size_t>(i) + 1];
        const double q = std::log(y / m[g]);
        const double z = std::abs(l[g]) > 0.001 ? (std::pow(y / m[g], l[g]) - 1.0) / (l[g] * s[g]) : q / s[g];
        out.z.push_back(z);
        out.ll += w * (l[g] * q - std::log(s[g]) - z * z / 2.0);
    }
    return out;
}

LmsCurves constantCurves(double l, double m, double s)
{
    return {[=](double) { return l; }, [=](double) { return m; }, [=](double) { return s; }};
}

std::vector<double> copyOf(std::span<const double> v) { return {v.begin(), v.end()}; }

// A fitted data set whose M curve is then made non-positive at one age.
void breakMedian(FitRun& r) { r.block(work::MG)[r.ng / 2] = -1.0; }

}  // namespace

TEST(FitClosedForm, HeldLWithConstantMAndSGivesTheMaximumLikelihoodEstimates)
{
    ScopedTempDir dir;
    LmsData d = simulate(600, 0.5, 5, constantCurves(0.3, 40.0, 0.12));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> weight(0.5, 2.0);
    for (std::int32_t i = 1; i <= d.n; ++i)
        d.w[static_cast<std::size_t>(i)] = weight(rng);

    // Weighted moments of y and of ln y.
    double sw = 0, sy = 0, sly = 0;
    for (std::int32_t i = 1; i <= d.n; ++i) {
        sw += d.w[i];
        sy += d.w[i] * d.y[i];
        sly += d.w[i] * std::log(d.y[i]);
    }
    const double mean = sy / sw, logMean = sly / sw;
    double vy = 0, vly = 0;
    for (std::int32_t i = 1; i <= d.n; ++i) {
        vy += d.w[i] * std::pow(d.y[i] - mean, 2);
        vly += d.w[i] * std::pow(std::log(d.y[i]) - logMean, 2);
    }
    const struct {
        const char* name;
        double l;
        std::int32_t link;
        double m, s;  // normal for L = 1, log-normal for L = 0
    } cases[] = {
        {"L = 1, identity links", 1.0, 0, mean, std::sqrt(vy / sw) / mean},
        {"L = 1, log links", 1.0, 1, mean, std::sqrt(vy / sw) / mean},
        {"L = 0, identity links", 0.0, 0, std::exp(logMean), std::sqrt(vly / sw)},
        {"L = 0, log links", 0.0, 1, std::exp(logMean), std::sqrt(vly / sw)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FitRun r;
        r.prepare(d);
        r.edf = {0, 0, 1, 1};
        r.start = {0, c.l, 0, 0};
        r.ilink = {0, 0, c.link, c.link};
        r.tol[3] = 1e-11;
        r.fit(d);
        ASSERT_EQ(r.ifault, 0);
        EXPECT_THAT(r.block(work::LG), testing::Each(c.l));
        EXPECT_THAT(r.block(work::MG), testing::Each(testing::DoubleNear(c.m, 1e-7 * c.m)));
        EXPECT_THAT(r.block(work::SG), testing::Each(testing::DoubleNear(c.s, 1e-7 * c.s)));
        EXPECT_EQ(r.edf, (std::array<double, 4>{0, 0, 1, 1}));
        EXPECT_EQ(r.result[2] + r.result[3] + r.result[4], 0.0);  // no penalties
    }
}

TEST(FitSimulated, RecoversKnownCurvesAndWritesItsDeviances)
{
    ScopedTempDir dir;
    const LmsCurves truth = referenceCurves();
    const LmsData d = simulate(10000, 0.05, 1, truth);
    FitRun r;
    r.prepare(d);
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    EXPECT_EQ(r.istart, 0);
    for (std::size_t k = 1; k <= 3; ++k)
        EXPECT_LT(std::abs(r.edf[k] - std::array<double, 4>{0, 3, 5, 3}[k]), r.tol[4]) << k;

    // Within four pointwise standard errors of the truth at every distinct age.
    const auto xg = r.block(work::XG), m = r.block(work::MG), s = r.block(work::SG);
    const auto se = r.block(work::SE, 3);
    const auto ng = static_cast<std::size_t>(r.ng);
    for (std::size_t i = 0; i < ng; ++i) {
        EXPECT_LT(std::abs(m[i] - truth.m(xg[i])), 4.0 * se[ng + i]) << "M at " << xg[i];
        EXPECT_LT(std::abs(s[i] - truth.s(xg[i])), 4.0 * se[2 * ng + i]) << "S at " << xg[i];
        ASSERT_GT(se[ng + i], 0.0);
        ASSERT_GT(se[2 * ng + i], 0.0);
    }

    // The z-scores are those of the returned curves and look standard normal.
    const Likelihood lik = likelihoodOf(r, d);
    const auto z = r.z();
    for (std::int32_t i = 0; i < d.n; ++i)
        ASSERT_NEAR(z[static_cast<std::size_t>(i)], lik.z[static_cast<std::size_t>(i)], 1e-9);
    const double zMean = std::accumulate(z.begin(), z.end(), 0.0) / d.n;
    double zVar = 0;
    for (const double v : z)
        zVar += (v - zMean) * (v - zMean);
    EXPECT_NEAR(zMean, 0.0, 0.05);
    EXPECT_NEAR(std::sqrt(zVar / d.n), 1.0, 0.03);

    // The record: edfs, deviances recomputed from the curves, cycles.
    const std::string record = readFile("monitor");
    ASSERT_EQ(record.size(), 52u);
    EXPECT_EQ(record.substr(50), "\r\n");
    const MonitorFields f = parseMonitor(record);
    const double global = -2.0 * (lik.ll + logLikConstant(d));
    const double penalised = global + r.result[2] + r.result[3] + r.result[4];
    EXPECT_NEAR(f.global, global, 0.05 + 1e-9 * std::abs(global));
    EXPECT_NEAR(f.penalised, penalised, 0.05 + 1e-9 * std::abs(penalised));
    EXPECT_NEAR(r.result[1], lik.ll, 1e-9 * std::abs(lik.ll));
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(f.edf[k], r.edf[k + 1], 0.05 + 1e-12);
    EXPECT_GE(f.cycles, 3);
    EXPECT_LT(f.cycles, r.itlim[2]);

    // One hat.txt record per distinct age, starting with the age.
    const std::string hat = readFile("hat.txt");
    ASSERT_EQ(hat.size(), ng * 114);
    EXPECT_EQ(std::stod(hat.substr(114 * (ng - 1), 16)), xg[ng - 1]);
}

TEST(FitSimulated, ManyWeightedRecordsAtAnAgeGetTheirOwnZScoresAndLikelihood)
{
    // Eight ages of about 600 records each, weighted unevenly: every record's z-score
    // and the log-likelihood are those of the returned curves, however many records
    // an age holds and in whatever order the records come.
    ScopedTempDir dir;
    LmsData d = simulate(4800, 10.0 / 7.0, 17, referenceCurves());
    for (std::size_t i = 1; i < d.w.size(); ++i)
        d.w[i] = 1.0 + static_cast<double>(i % 4) * 0.5;
    FitRun r;
    r.prepare(d);
    r.fit(d);
    ASSERT_THAT(r.ifault, AnyOf(0, 4));
    ASSERT_EQ(r.ng, 8);
    const Likelihood lik = likelihoodOf(r, d);
    const auto z = r.z();
    for (std::int32_t i = 0; i < d.n; ++i)
        ASSERT_NEAR(z[static_cast<std::size_t>(i)], lik.z[static_cast<std::size_t>(i)], 1e-9) << "record " << i;
    EXPECT_NEAR(std::abs(r.result[1]), std::abs(lik.ll), 1e-9 * std::abs(lik.ll));
}

TEST(FitSimulated, GivenSmoothingParametersAreKeptAndGiveThePenalties)
{
    ScopedTempDir dir;
    const LmsData d = simulate(3000, 0.1, 21, referenceCurves());
    FitRun r;
    r.prepare(d);
    r.ialpha = 1;
    const auto alpha = r.alpha;
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    EXPECT_EQ(r.alpha, alpha);
    EXPECT_GT(r.result[1], likelihoodOf(r, d).ll - 1e-6);  // never negated
    // alpha times the integral of the squared, piecewise-linear second derivative.
    const auto xg = r.block(work::XG), d2 = r.block(work::D2, 3);
    const auto ng = static_cast<std::size_t>(r.ng);
    for (std::size_t k = 0; k < 3; ++k) {
        double integral = 0;
        for (std::size_t i = 0; i + 1 < ng; ++i) {
            const double a = d2[k * ng + i], b = d2[k * ng + i + 1];
            integral += (xg[i + 1] - xg[i]) * (a * a + a * b + b * b) / 3.0;
        }
        EXPECT_NEAR(r.result[k + 2], alpha[k + 1] * integral, 1e-9 * r.result[k + 2]) << k;
    }
}

TEST(FitSimulated, IdenticalCallsGiveBitIdenticalResults)
{
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.01, 31, referenceCurves());
    std::vector<FitRun> runs(2);
    std::vector<std::string> records;
    for (FitRun& r : runs) {
        r.prepare(d);
        r.ilink = {0, 0, 1, 1};
        r.xi = -1.0;
        r.power = 0.5;
        r.offset = 1.0;
        r.xilast = 0.0;
        r.fit(d);
        records.push_back(readFile("monitor") + readFile("hat.txt"));
    }
    ASSERT_THAT(runs[0].ifault, AnyOf(0, 4));
    EXPECT_EQ(runs[0].work.WorkRealArea, runs[1].work.WorkRealArea);
    EXPECT_EQ(runs[0].edf, runs[1].edf);
    EXPECT_EQ(runs[0].alpha, runs[1].alpha);
    EXPECT_EQ(runs[0].result, runs[1].result);
    EXPECT_EQ(records[0], records[1]);
}

TEST(FitStatus, OuterLimitGivesStatus4WithTheLogLikelihoodsProperSign)
{
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 41, referenceCurves());
    // One outer cycle: its step is judged as every step is, and the fit ends at the
    // limit with the curves it made. The smoothing parameters met their targets at the
    // start of the step, so RESULT(1) holds the log-likelihood of those curves with its
    // own sign, and the record their deviance, in one cycle more than the limit.
    FitRun one;
    one.prepare(d);
    one.itlim[2] = 1;
    one.fit(d);
    ASSERT_EQ(one.ifault, 4);
    const double ll = likelihoodOf(one, d).ll;
    EXPECT_NEAR(one.result[1], ll, 1e-9 * std::abs(ll));
    const MonitorFields f = parseMonitor(readFile("monitor"));
    EXPECT_EQ(f.cycles, 2);
    EXPECT_NEAR(f.global, -2.0 * (ll + logLikConstant(d)), 0.05 + 1e-9 * std::abs(ll));
    EXPECT_EQ(one.istart, 0);
}

TEST(FitStatus, AllCurvesHeldConvergeInTheSecondCycle)
{
    ScopedTempDir dir;
    const LmsData d = simulate(500, 0.1, 45, constantCurves(0.5, 50.0, 0.1));
    FitRun r;
    r.prepare(d);
    r.edf = {0, 0, 0, 0};
    r.start = {0, 0.5, 50.0, 0.1};
    r.ialpha = 0;
    const auto alpha = r.alpha;
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    EXPECT_EQ(r.edf, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(r.alpha, alpha);
    EXPECT_EQ(r.result[2] + r.result[3] + r.result[4], 0.0);
    const MonitorFields f = parseMonitor(readFile("monitor"));
    // The first step changes nothing, taken whole: converged when it is judged.
    EXPECT_EQ(f.cycles, 2);
    EXPECT_EQ(f.penalised, f.global);
    EXPECT_NEAR(f.global, -2.0 * (likelihoodOf(r, d).ll + logLikConstant(d)), 0.05);
}

TEST(FitStatus, NonPositiveMWithoutRetryWritesTheFailureRecord)
{
    // M held below 0: both attempts, from the given and the log-normal start, stop in its
    // first cycle, so the first attempt's failure stands.
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 51, referenceCurves());
    FitRun r;
    r.prepare(d);
    const auto ages = copyOf(r.block(work::XG));
    r.start = {0, 0.0, -1.0, 0};
    r.edf = {0, 3.04, 0.0, 2.96};
    r.fit(d);
    EXPECT_EQ(r.ifault, 16);
    EXPECT_EQ(r.istart, 1);
    EXPECT_EQ(r.start[1], 0.0);
    EXPECT_EQ(readFile("monitor"), "    3.0    0.0    3.0  M or S (-)    1\r\n");
    EXPECT_EQ(copyOf(r.block(work::XG)), ages);
}

TEST(FitStatus, NonPositiveMContinuedOnTheLogNormalStartIsRetriedFromNewCurves)
{
    // A broken median continued (ISTART 0) on the log-normal start fails at once; the
    // retry builds new starting curves on that start and converges.
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 51, referenceCurves());
    FitRun r;
    r.prepare(d);
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    breakMedian(r);
    r.start[1] = 0.0;
    r.istart = 0;
    r.edf = {0, 3.04, 5.0, 2.96};
    splinelik::IterationReport report;
    r.fitDirect(d, report);
    EXPECT_EQ(r.ifault, 0);
    EXPECT_EQ(r.istart, 0);
    EXPECT_EQ(r.start[1], 0.0);
    EXPECT_EQ(readFile("monitor").size(), 52u);
    EXPECT_THAT(r.block(work::MG), testing::Each(testing::Gt(0.0)));
}

TEST(FitStatus, NonPositiveMIsRetriedOnceFromTheLogNormalStart)
{
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 61, referenceCurves());
    FitRun r;
    r.prepare(d);
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    breakMedian(r);
    r.start[1] = 1.0;
    r.istart = 0;
    r.fit(d);
    EXPECT_EQ(r.ifault, 0);
    EXPECT_EQ(r.istart, 0);
    EXPECT_EQ(r.start[1], 0.0);
    EXPECT_EQ(readFile("monitor").size(), 52u);
    EXPECT_THAT(r.block(work::MG), testing::Each(testing::Gt(0.0)));
}

TEST(FitStatus, HeldCurvesKeepTheirValuesThroughTheRetry)
{
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 71, referenceCurves());

    // M held below 0: the first attempt and the retry both fail, and the retry, no
    // better, leaves the first attempt standing, its starting power with it.
    FitRun negative;
    negative.prepare(d);
    negative.edf = {0, 3, 0, 3};
    negative.start = {0, 1, -1, 0};
    negative.fit(d);
    EXPECT_EQ(negative.ifault, 16);
    EXPECT_EQ(negative.istart, 1);
    EXPECT_EQ(negative.start[1], 1.0);
    EXPECT_THAT(negative.block(work::LG), testing::Each(1.0));
    EXPECT_THAT(negative.block(work::MG), testing::Each(-1.0));
    EXPECT_EQ(readFile("monitor").substr(21), "  M or S (-)    1\r\n");

    // L held at 1 while the retry starts from the log-normal curves: L stays 1, and
    // START(1) keeps the held value for the next call.
    FitRun heldL;
    heldL.prepare(d);
    heldL.fit(d);
    ASSERT_EQ(heldL.ifault, 0);
    breakMedian(heldL);
    heldL.edf = {0, 0, 5, 3};
    heldL.start = {0, 1, 0, 0};
    heldL.istart = 0;
    heldL.fit(d);
    EXPECT_THAT(heldL.ifault, AnyOf(0, 4));
    EXPECT_THAT(heldL.block(work::LG), testing::Each(1.0));
    EXPECT_EQ(heldL.start[1], 1.0);
    EXPECT_EQ(heldL.edf[1], 0.0);

    // M held at 12.5 although new starting curves are built, on data whose median is
    // near it.
    const LmsData near = simulate(2000, 0.1, 72, constantCurves(0.5, 12.0, 0.1));
    FitRun heldM;
    heldM.prepare(near);
    heldM.edf = {0, 3, 0, 3};
    heldM.start = {0, 1, 12.5, 0};
    heldM.fit(near);
    EXPECT_THAT(heldM.ifault, AnyOf(0, 4));
    EXPECT_THAT(heldM.block(work::MG), testing::Each(12.5));
    EXPECT_EQ(heldM.edf[2], 0.0);
}

TEST(FitStatus, AStartWhereLogLinkStepsOvershootConvergesOnTheMaximum)
{
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 81, constantCurves(1.0, 50.0, 0.1));
    FitRun r;
    r.prepare(d);
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    const auto truth = copyOf(r.block(work::SG));
    // From S = 0.03, under a third of the fit's, the scoring steps of ln S by the
    // expected information overshoot until the curves are no longer finite (this fit
    // used to run away in its second cycle). Sized by the observed information and
    // judged by the penalised likelihood, the steps climb to the maximum the fit from
    // new starting curves found, in one attempt, from the log-normal start and from
    // L = 1 alike.
    for (const double startPower : {0.0, 1.0}) {
        SCOPED_TRACE(testing::Message() << "starting power " << startPower);
        std::ranges::fill(r.block(work::SG), 0.03);
        r.istart = 0;
        r.start[1] = startPower;
        r.ilink = {0, 0, 0, 1};
        r.ifault = 99;
        splinelik::IterationReport report;
        r.fitDirect(d, report);
        EXPECT_EQ(r.ifault, 0);
        EXPECT_EQ(report.attempts, 1);
        EXPECT_EQ(readFile("monitor").size(), 52u);
        for (std::size_t i = 0; i < truth.size(); ++i)
            EXPECT_NEAR(r.block(work::SG)[i], truth[i], 1e-3 * truth[i]);
    }
}

TEST(FitStatus, AgeScalesThatCannotBeBuiltGive999AndKeepTheAges)
{
    ScopedTempDir dir;
    const struct {
        const char* name;
        LmsCurves curves;
        double xi, power, offset;
        std::array<double, 4> edf;
    } cases[] = {
        {"root of negative ages", referenceCurves(), -1.0, 0.5, -5.0, {0, 3, 5, 3}},
        {"stretch by a constant median", constantCurves(0.5, 50.0, 0.1), 1.0, 0.0, 0.0, {0, 3, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = simulate(1000, 0.1, 91, c.curves);
        std::ofstream("monitor") << "an earlier record";
        FitRun r;
        r.prepare(d);
        const auto ages = copyOf(r.block(work::XG));
        r.xi = c.xi;
        r.power = c.power;
        r.offset = c.offset;
        r.xilast = 0.0;
        r.edf = c.edf;
        r.fit(d);
        EXPECT_EQ(r.ifault, 999);
        EXPECT_EQ(copyOf(r.block(work::XG)), ages);
        EXPECT_EQ(r.xilast, 0.0);
        EXPECT_EQ(readFile("monitor"), "");
    }
}

TEST(FitStatus, MonitorThatCannotBeWrittenGives999BeforeAnythingChanges)
{
    ScopedTempDir dir;
    std::filesystem::create_directory("monitor");
    const LmsData d = simulate(500, 0.1, 101, referenceCurves());
    FitRun r;
    r.prepare(d);
    const auto before = r.work.WorkRealArea;
    r.fit(d);
    EXPECT_EQ(r.ifault, 999);
    EXPECT_EQ(r.work.WorkRealArea, before);
}

TEST(FitAgeScale, XgHoldsTheAgesAfterPowerAndStretchedFits)
{
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 111, referenceCurves());
    FitRun r;
    r.prepare(d);
    const auto ages = copyOf(r.block(work::XG));
    const auto ng = ages.size();

    r.xi = -1.0;
    r.power = 0.5;
    r.offset = 1.0;
    r.xilast = 0.0;
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    EXPECT_EQ(copyOf(r.block(work::XG)), ages);
    EXPECT_EQ(r.xilast, -1.0);
    EXPECT_EQ(r.result[6], -1.0);
    const auto xt = r.block(work::XT);
    for (std::size_t i = 0; i < ng; ++i)
        EXPECT_NEAR(xt[i], ages[0] + (ages[ng - 1] - ages[0]) * (std::sqrt(ages[i] + 1.0) - 1.0) /
                                         (std::sqrt(ages[ng - 1] + 1.0) - 1.0), 1e-9);
    EXPECT_EQ(std::stod(readFile("hat.txt").substr(114 * (ng - 1), 16)), ages[ng - 1]);

    // The same switch again: the scale in XT is taken as it stands.
    for (std::size_t i = 0; i < ng; ++i)
        xt[i] = ages[i];
    r.fit(d);
    EXPECT_EQ(copyOf(xt), ages);

    r.xi = 1.0;
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    EXPECT_EQ(copyOf(r.block(work::XG)), ages);
    EXPECT_EQ(r.result[6], 1.0);
    EXPECT_NE(copyOf(xt), ages);
    EXPECT_NEAR(xt[0], ages[0], 1e-12);
    EXPECT_NEAR(xt[ng - 1], ages[ng - 1], 1e-9);
}

namespace {

// Drains the pipe at name until stop is set, so that a fit waiting in its open or its
// writes on the pipe goes on and the test ends instead of hanging.
void drainPipe(const std::filesystem::path& name, const std::atomic<bool>& stop)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::array<char, 4096> bytes{};
    while (!stop) {
        if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd >= 0)
        ::close(fd);
}

bool isPlainFile(const std::filesystem::path& name)
{
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(name));
}

// The names at which the fit writes its two files before they take their own: the
// file's name, ".part." and the number of the process that writes it.
std::string temporaryOf(const char* name)
{
    return std::string(name) + ".part." + std::to_string(::getpid());
}

// Every name in the current folder, sorted.
std::vector<std::string> namesHere()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

}  // namespace

TEST(FitFiles, APipeAtAnyNameOfTheFitsFilesIsNeitherOpenedNorWaitedOn)
{
    // A pipe at "monitor", at "hat.txt" or at the name of either's temporary in the
    // current folder: the fit used to open it to write and wait in that open until
    // something read the pipe, for ever; the program's main thread with it. Now the fit
    // returns at once with its files as plain files. A pipe at a file's own name is
    // replaced; one at a temporary's name is not the fit's own and stays as it was (the
    // temporary is made under another name).
    using namespace std::chrono_literals;
    // Far more than the fit of 500 records needs, far less than a hang.
    constexpr auto Allowed = 20s;
    const LmsData d = simulate(500, 0.1, 131, referenceCurves());
    const struct {
        std::string name;
        bool stays;
    } cases[] = {
        {temporaryOf("hat.txt"), true},
        {"hat.txt", false},
        {temporaryOf("monitor"), true},
        {"monitor", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir dir;
        ASSERT_EQ(::mkfifo(c.name.c_str(), 0600), 0);
        FitRun r;
        r.prepare(d);
        auto fit = std::async(std::launch::async, [&] { r.fit(d); });
        const bool returned = fit.wait_for(Allowed) == std::future_status::ready;
        if (!returned) {
            std::atomic<bool> stop{false};
            std::thread rescue(drainPipe, dir.path() / c.name, std::cref(stop));
            fit.wait();
            stop = true;
            rescue.join();
        }
        EXPECT_TRUE(returned) << "the fit waited on the pipe";
        EXPECT_EQ(r.ifault, 0);
        // Read only as plain files: a pipe left at a name would hold the test's own read.
        ASSERT_TRUE(isPlainFile("monitor"));
        ASSERT_TRUE(isPlainFile("hat.txt"));
        EXPECT_EQ(readFile("monitor").size(), 52u);
        EXPECT_EQ(readFile("hat.txt").size(), 114u * static_cast<std::size_t>(r.ng));
        EXPECT_EQ(std::filesystem::is_fifo(std::filesystem::symlink_status(c.name)), c.stays);
        std::vector<std::string> want{"hat.txt", "monitor"};
        if (c.stays)
            want.push_back(c.name);
        std::ranges::sort(want);
        EXPECT_EQ(namesHere(), want);
    }
}

TEST(FitFiles, AFileThatCannotBeWrittenWholeLeavesNoTemporary)
{
    // Files may grow to 100 bytes only: the record of "monitor" (52) is written and
    // "hat.txt" (114 bytes an age) is not. The fit stands without "hat.txt", and its
    // temporary, cut short, is gone too: nothing the user did not ask for piles up in the
    // folder fit after fit.
    ScopedTempDir dir;
    const LmsData d = simulate(500, 0.1, 139, referenceCurves());
    FitRun r;
    r.prepare(d);
    // The system's answer to a file grown past the limit is a signal that ends the
    // program unless ignored; the write then fails instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    r.fit(d);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(r.ifault, 0);
    EXPECT_EQ(readFile("monitor").size(), 52u);
    EXPECT_EQ(namesHere(), std::vector<std::string>{"monitor"});
}

TEST(FitFiles, ALinkAtTheFitsNamesIsReplacedNotWrittenThrough)
{
    // "monitor" and "hat.txt" are the fit's own scratch files: a link left at either
    // name is replaced by the new file, and the file it pointed to keeps its bytes (the
    // fit used to empty it and write its record into it).
    ScopedTempDir dir;
    const LmsData d = simulate(500, 0.1, 137, referenceCurves());
    std::ofstream("kept.txt") << "the user's own file";
    std::filesystem::create_symlink("kept.txt", "monitor");
    std::filesystem::create_symlink("kept.txt", "hat.txt");
    // A link at the temporary's name is not the fit's own: it stays, and is not followed.
    std::filesystem::create_symlink("kept.txt", temporaryOf("monitor"));
    FitRun r;
    r.prepare(d);
    r.fit(d);
    EXPECT_EQ(r.ifault, 0);
    EXPECT_EQ(readFile("kept.txt"), "the user's own file");
    EXPECT_TRUE(std::filesystem::is_symlink(temporaryOf("monitor")));
    EXPECT_TRUE(isPlainFile("monitor"));
    EXPECT_TRUE(isPlainFile("hat.txt"));
    EXPECT_EQ(readFile("monitor").size(), 52u);
}
