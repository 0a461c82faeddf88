// The fit does not depend on the measurements' unit: measurements multiplied by a
// power of ten give the same status, edfs, L and S, an M multiplied by that power
// and deviances shifted by 2 N ln(factor), through the path the program takes
// (STARTCURVE for the data and its starting smoothing parameters, then FIT).

#include "fit_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace splinelik::test;

namespace {

constexpr double TwoPiSingle = 6.283185005187988;

struct UnitFit {
    std::int32_t status = 0;
    int cycles = 0;
    std::array<double, 3> edf{};
    std::vector<double> l, m, s;
    double penalised = 0.0, global = 0.0;  // deviances from RESULT, unrounded
};

UnitFit fitInUnit(const LmsData& data, double factor, std::int32_t link)
{
    LmsData d = data;
    for (std::size_t i = 1; i < d.y.size(); ++i)
        d.y[i] *= factor;
    FitRun r;
    r.prepare(d);
    r.ilink = {0, 0, link, link};
    r.fit(d);
    double logLikConst = -(d.n / 2.0) * std::log(TwoPiSingle);
    for (std::int32_t i = 1; i <= d.n; ++i)
        logLikConst -= std::log(d.y[static_cast<std::size_t>(i)]);
    UnitFit f;
    f.status = r.ifault;
    f.cycles = parseMonitor(readFile("monitor")).cycles;
    f.edf = {r.edf[1], r.edf[2], r.edf[3]};
    const auto copy = [](std::span<const double> v) { return std::vector<double>(v.begin(), v.end()); };
    f.l = copy(r.block(work::LG));
    f.m = copy(r.block(work::MG));
    f.s = copy(r.block(work::SG));
    f.penalised = -2.0 * (r.result[5] + logLikConst);
    f.global = -2.0 * (r.result[1] + logLikConst);
    return f;
}

}  // namespace

TEST(FitUnit, APowerOfTenScalesMAndShiftsTheDevianceAndChangesNothingElse)
{
    const struct {
        const char* name;
        LmsCurves truth;
        std::int32_t link;
    } sets[] = {
        {"identity links, median climbing steeply over the first years",
         {[](double) { return 1.0; },
          [](double a) { return 50.0 + 100.0 * (1.0 - std::exp(-a / 4.0)) + 3.0 * a; },
          [](double a) { return 0.045 * (1.0 + 0.01 * a); }},
         0},
        {"log links, a skewed measurement",
         {[](double) { return 0.5; },
          [](double a) { return 50.0 + 100.0 * (1.0 - std::exp(-a / 6.0)) + 3.0 * a; },
          [](double a) { return 0.08 * (1.0 + 0.01 * a); }},
         1},
    };
    const FitRun defaults;
    const double edfTol = defaults.tol[4];
    const double devianceTol = 2.0 * defaults.tol[3];
    ScopedTempDir dir;
    for (const auto& set : sets) {
        SCOPED_TRACE(set.name);
        const LmsData d = simulateOverTwentyYears(728, 0.2, set.link == 0 ? 2 : 3, set.truth);
        const UnitFit base = fitInUnit(d, 1.0, set.link);
        ASSERT_EQ(base.status, 0);
        for (int k = -3; k <= 6; ++k) {
            SCOPED_TRACE("factor 10^" + std::to_string(k));
            const double factor = std::pow(10.0, k);
            const UnitFit f = fitInUnit(d, factor, set.link);
            EXPECT_EQ(f.status, base.status);
            EXPECT_LE(std::abs(f.cycles - base.cycles), 2);
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(f.edf[c], base.edf[c], 0.1 * edfTol) << "curve " << c + 1;
            // With unit weights the deviances shift by 2 sum(w) ln(factor).
            const double shift = 2.0 * d.n * std::log(factor);
            EXPECT_NEAR(f.penalised - shift, base.penalised, devianceTol);
            EXPECT_NEAR(f.global - shift, base.global, devianceTol);
            // The largest differences over the distinct ages: of L, and relative of M
            // in its own unit and of S.
            double dl = 0.0, dm = 0.0, ds = 0.0;
            for (std::size_t i = 0; i < base.m.size(); ++i) {
                dl = std::max(dl, std::abs(f.l[i] - base.l[i]));
                dm = std::max(dm, std::abs(f.m[i] / factor - base.m[i]) / base.m[i]);
                ds = std::max(ds, std::abs(f.s[i] - base.s[i]) / base.s[i]);
            }
            EXPECT_LT(dl, 1e-3);
            EXPECT_LT(dm, 1e-4);
            EXPECT_LT(ds, 1e-4);
        }
    }
}
