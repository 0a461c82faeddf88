#include "startcurves.h"

#include "agescale.h"
#include "smoother.h"

#include <cmath>

namespace splinelik {

double decimalUnit(double meanLog)
{
    // The typical measurement lies between 10^1.5 and 10^2.5 units.
    constexpr double UnitsPerTypicalValue = 2.0;
    const double decimalLog = std::round(meanLog / std::log(10.0));
    if (!std::isfinite(decimalLog))
        return 1.0;
    return std::pow(10.0, decimalLog - UnitsPerTypicalValue);
}

void INIT(const Observations& obs, const WorkBlocks& b, std::span<const double, 3> alpha,
          double& startPower, double unit, PrivateArrays& p)
{
    // Only selects the spline case of the smoother; no edf is matched here.
    constexpr double SplineEdf = 3.0;
    const std::size_t n = obs.y.size();
    const std::size_t ng = b.xg.size();
    double penalty = 0.0;
    double edf = 0.0;
    for (;;) {
        const double l0 = startPower;
        for (std::size_t i = 0; i < n; ++i)
            b.z[i] = l0 == 1.0 ? obs.y[i]
                   : l0 == 0.0 ? std::log(obs.y[i])
                               : std::exp(l0 * std::log(obs.y[i]));
        // The smoothing parameter of M is sized for measurements in their own unit
        // (it falls with the square of the unit), so the means are weighed in the same
        // unit: only then does a change of unit leave the starting M's shape alone.
        for (std::size_t g = 0; g < ng; ++g)
            b.sdm[g] = unit / std::sqrt(b.wg[g]);
        CMPRSS(b.z, b.tg, obs.idx, obs.ncnt);
        CSPL(b.xg, b.tg, b.sdm, b.mg, alpha[1], penalty, edf, SplineEdf, -1, 1, b.c, b.wk,
             p.initD2, p.unreadLeverages);

        // A smoothed mean that undershoots to zero or below near an end of the ages
        // has no power root: start again from the log-normal start, where
        // M = exp(smoothed mean of ln y) is always positive.
        bool restart = false;
        for (std::size_t g = 0; g < ng; ++g) {
            b.lg[g] = l0;
            if (l0 == 0.0) {
                b.mg[g] = std::exp(b.mg[g]);
            } else if (b.mg[g] <= 0.0) {
                startPower = 0.0;
                restart = true;
                break;
            } else if (l0 != 1.0) {
                b.mg[g] = std::pow(b.mg[g], 1.0 / l0);
            }
        }
        if (restart)
            continue;

        for (std::size_t i = 0; i < n; ++i) {
            const double r = obs.y[i] / b.mg[static_cast<std::size_t>(obs.igrp[i] - 1)];
            double e = 0.0;
            if (l0 == 1.0)
                e = r - 1.0;
            else if (l0 == 0.0)
                e = std::log(r);
            else if (l0 == -1.0)
                e = 1.0 - 1.0 / r;
            else
                e = (std::pow(r, l0) - 1.0) / l0;
            b.z[i] = std::pow(e, 2.0);
        }
        // The squared residuals have no unit.
        for (std::size_t g = 0; g < ng; ++g)
            b.sdm[g] = 1.0 / std::sqrt(b.wg[g]);
        CMPRSS(b.z, b.tg, obs.idx, obs.ncnt);
        CSPL(b.xg, b.tg, b.sdm, b.sg, alpha[2], penalty, edf, SplineEdf, -1, 1, b.c, b.wk,
             p.initD2, p.unreadLeverages);
        for (double& s : b.sg)
            s = s > 0.0 ? std::sqrt(s) : std::sqrt(-s);
        return;
    }
}

}  // namespace splinelik
