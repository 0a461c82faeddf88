// The starting curves of the fit against their closed forms: with a vanishing
// smoothing parameter a spline interpolates the per-age means, with a huge one it is
// the least-squares line through them, weighted by the total weight at each age.

#include "startcurves.h"
#include "startcurve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace {

// A data set prepared as STARTCURVE leaves it, with the work array carved into blocks.
struct Prepared {
    std::vector<double> y, w;
    std::vector<std::int32_t> idx, igrp, ncnt;
    std::vector<double> work;
    splinelik::WorkBlocks blocks;
    splinelik::Observations obs;

    Prepared(const std::vector<double>& x, std::vector<double> measures, std::vector<double> weights)
        : y(std::move(measures)), w(std::move(weights)), idx(x.size()), igrp(x.size()), ncnt(x.size())
    {
        std::vector<double> xg(x.size());
        const auto ng = static_cast<std::size_t>(startcurve::grade(x, idx, igrp, ncnt, xg));
        ncnt.resize(ng);
        work.assign(x.size() + 42 * ng, std::nan(""));
        blocks = splinelik::carveWork(work, x.size(), ng);
        std::copy_n(xg.begin(), ng, blocks.xg.begin());
        startcurve::wtsum(w, idx, ncnt, blocks.wg);
        obs = {y, w, idx, igrp, ncnt};
    }
};

// The unweighted mean of f(y) at each distinct age (observations grouped in age order).
std::vector<double> perAgeMean(const Prepared& p, const std::function<double(std::size_t)>& f)
{
    std::vector<double> mean;
    std::size_t k = 0;
    for (const std::int32_t count : p.ncnt) {
        double s = 0.0;
        for (std::int32_t c = 0; c < count; ++c, ++k)
            s += f(static_cast<std::size_t>(p.idx[k] - 1));
        mean.push_back(s / count);
    }
    return mean;
}

// The weighted least-squares line through (x, v) with weights wg, at every x.
std::vector<double> weightedLine(std::span<const double> x, const std::vector<double>& v,
                                 std::span<const double> wg)
{
    double sw = 0, sx = 0, sv = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sw += wg[i];
        sx += wg[i] * x[i];
        sv += wg[i] * v[i];
    }
    const double xbar = sx / sw, vbar = sv / sw;
    double sxv = 0, sxx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxv += wg[i] * (x[i] - xbar) * (v[i] - vbar);
        sxx += wg[i] * (x[i] - xbar) * (x[i] - xbar);
    }
    std::vector<double> line;
    for (const double xi : x)
        line.push_back(vbar + sxv / sxx * (xi - xbar));
    return line;
}

}  // namespace

TEST(StartingCurves, MeansOnTheScaleOfTheStartingPower)
{
    // Three observations at each of five ages, in no particular order, with unequal
    // weights that the per-age means ignore and the smooths use. M interpolates its
    // means; S is the root of the stiff line through the mean squared residuals.
    const std::vector<double> x{3, 1, 2, 5, 4, 1, 3, 5, 2, 4, 2, 1, 4, 3, 5};
    const std::vector<double> y{31, 12, 19, 52, 44, 9.5, 27, 47, 22.5, 39, 20, 11, 41, 29.5, 55};
    const std::vector<double> w{1, 2, 0.5, 1, 3, 1, 1, 0.25, 2, 1, 1, 4, 1, 2, 1};
    const struct {
        const char* name;
        double power;
        std::function<double(double)> toScale, fromScale;  // y to the power's scale and back
        std::function<double(double)> residual;            // of r = y / M
    } cases[] = {
        {"L = 1", 1.0, [](double v) { return v; }, [](double v) { return v; },
         [](double r) { return r - 1.0; }},
        {"L = 0", 0.0, [](double v) { return std::log(v); }, [](double v) { return std::exp(v); },
         [](double r) { return std::log(r); }},
        {"L = -1", -1.0, [](double v) { return 1.0 / v; }, [](double v) { return 1.0 / v; },
         [](double r) { return 1.0 - 1.0 / r; }},
        {"L = 0.5", 0.5, [](double v) { return std::sqrt(v); }, [](double v) { return v * v; },
         [](double r) { return (std::sqrt(r) - 1.0) / 0.5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepared p(x, y, w);
        splinelik::PrivateArrays scratch(p.y.size(), p.blocks.xg.size());
        const std::array<double, 3> alpha{7.0, 1e-10, 1e12};
        double power = c.power;
        splinelik::INIT(p.obs, p.blocks, alpha, power, 1.0, scratch);

        EXPECT_EQ(power, c.power);
        EXPECT_THAT(p.blocks.lg, testing::Each(c.power));
        const auto scaleMean = perAgeMean(p, [&](std::size_t i) { return c.toScale(p.y[i]); });
        std::vector<double> m;
        for (const double v : scaleMean)
            m.push_back(c.fromScale(v));
        const auto meanSquare = perAgeMean(p, [&](std::size_t i) {
            return std::pow(c.residual(p.y[i] / m[static_cast<std::size_t>(p.igrp[i] - 1)]), 2);
        });
        const auto s2 = weightedLine(p.blocks.xg, meanSquare, p.blocks.wg);
        for (std::size_t g = 0; g < m.size(); ++g) {
            EXPECT_NEAR(p.blocks.mg[g], m[g], 1e-8 * m[g]) << g;
            const double s = std::sqrt(std::abs(s2[g]));
            EXPECT_NEAR(p.blocks.sg[g], s, 1e-6 * s) << g;
        }
    }
}

TEST(StartingCurves, MedianBelowZeroRestartsFromTheLogNormalStart)
{
    // One observation per age, falling steeply and then flat: the stiff line through
    // them on the scale of L = 1 is negative at the last age, so the curves are built
    // again from L = 0, as weighted lines of ln y and of the squared log residuals.
    const std::vector<double> x{0, 1, 2, 3}, y{10, 0.1, 0.2, 0.1}, w{1, 2, 0.5, 4};
    Prepared p(x, y, w);
    splinelik::PrivateArrays scratch(p.y.size(), p.blocks.xg.size());
    const std::array<double, 3> alpha{7.0, 1e12, 1e12};
    ASSERT_LT(weightedLine(p.blocks.xg, y, p.blocks.wg).back(), 0.0);
    double power = 1.0;
    splinelik::INIT(p.obs, p.blocks, alpha, power, 1.0, scratch);

    EXPECT_EQ(power, 0.0);
    EXPECT_THAT(p.blocks.lg, testing::Each(0.0));
    std::vector<double> logY;
    for (const double v : y)
        logY.push_back(std::log(v));
    const auto logM = weightedLine(p.blocks.xg, logY, p.blocks.wg);
    std::vector<double> squared;
    for (std::size_t g = 0; g < 4; ++g)
        squared.push_back(std::pow(logY[g] - logM[g], 2));
    const auto s2 = weightedLine(p.blocks.xg, squared, p.blocks.wg);
    for (std::size_t g = 0; g < 4; ++g) {
        EXPECT_NEAR(p.blocks.mg[g], std::exp(logM[g]), 1e-6 * std::exp(logM[g])) << g;
        // A smoothed square that dips below 0 gives the root of its magnitude.
        EXPECT_NEAR(p.blocks.sg[g], std::sqrt(std::abs(s2[g])), 1e-6) << g;
    }
}
