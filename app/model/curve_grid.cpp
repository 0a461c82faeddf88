#include "model/curve_grid.h"

#include "model/checked_math.h"
#include "model/curve_interp.h"
#include "model/fit_results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <array>
#include <vector>

namespace {

void clearCurve(std::vector<float>& a)
{
    a.assign(CurvePoints + 1, 0.0f);
}

// The standard errors come after the three curves in the lists below; they may be
// missing where the fit could not give them, the curves never are.
constexpr std::size_t FirstStandardError = 3;

float singleOrMissing(double value)
{
    return std::isnan(value) ? std::numeric_limits<float>::quiet_NaN() : toSingle(value);
}

}  // namespace

void CalcCurvesOnGrid(const FitState& fit, CurveState& curve)
{
    const std::span<const double> ages = DistinctAges(fit);
    const FitSnapshot& used = fit.FitUsed;
    const std::int32_t ng = used.WorkAgeCount;
    // The sources in the order the curves are built, and where each goes.
    const std::array<const std::vector<double>*, 6> source = {&fit.FitL, &fit.FitM, &fit.FitS,
                                                             &fit.FitLSe, &fit.FitMSe, &fit.FitSSe};
    const std::array<std::vector<float>*, 6> target = {&curve.CurveL, &curve.CurveM, &curve.CurveS,
                                                      &curve.CurveSeL, &curve.CurveSeM, &curve.CurveSeS};
    for (auto* a : target)
        clearCurve(*a);
    clearCurve(curve.CurveAge);

    const float range = static_cast<float>(used.WorkAgeMax - used.WorkAgeMin);
    std::int32_t k = 1;
    std::int16_t flag = 0;
    for (std::int32_t i = 2; i <= CurvePoints - 1; ++i) {
        const double x = used.WorkAgeMin + ((i - 1) / 100.0) * range;
        curve.CurveAge[i] = toSingle(x);
        const std::int32_t r = FindBracket(ages, x, k, flag);
        for (std::size_t c = 0; c < source.size(); ++c)
            (*target[c])[i] = c < FirstStandardError ? InterpBracketed(ages, *source[c], x, r, k)
                                                     : InterpBracketedOrMissing(ages, *source[c], x, r, k);
    }
    // The ends are the first and last distinct ages with their fitted values.
    curve.CurveAge[1] = toSingle(ages[1]);
    curve.CurveAge[CurvePoints] = toSingle(ages[ng]);
    for (std::size_t c = 0; c < source.size(); ++c) {
        (*target[c])[1] = singleOrMissing((*source[c])[1]);
        (*target[c])[CurvePoints] = singleOrMissing((*source[c])[ng]);
    }
}

void KeepPreviousFit(CurveState& curve, const CentState& cent)
{
    const std::array<std::pair<const std::vector<float>*, std::vector<float>*>, 7> copies = {{
        {&curve.CurveL, &curve.CurvePrevL},
        {&curve.CurveM, &curve.CurvePrevM},
        {&curve.CurveS, &curve.CurvePrevS},
        {&curve.CurveAge, &curve.CurvePrevAge},
        {&curve.CurveMVelocity, &curve.CurvePrevMVelocity},
        {&curve.CurveMAccel, &curve.CurvePrevMAccel},
        {&curve.CurveVelAge, &curve.CurvePrevVelAge},
    }};
    for (const auto& [from, to] : copies) {
        clearCurve(*to);
        const std::size_t last = from->empty() ? 0 : std::min<std::size_t>(CurvePoints, from->size() - 1);
        std::copy(from->begin() + 1, from->begin() + 1 + static_cast<std::ptrdiff_t>(last),
                  to->begin() + 1);
    }
    curve.CurvePrevValid = 1;

    curve.CurvePrevCent.reset(0, cent.CentCount, 0, CurvePoints);
    if (cent.CentUnavailable != FlagTrue) {
        // Rows that the current centile table holds; a selection changed since it was
        // built cannot make the copy read past it.
        const std::int32_t rows = std::min(cent.CentCount, curve.CurveCent.last1());
        const std::int32_t points = std::min(CurvePoints, curve.CurveCent.last2());
        for (std::int32_t j = 0; j <= rows; ++j)
            for (std::int32_t i = 1; i <= points; ++i)
                curve.CurvePrevCent(j, i) = curve.CurveCent(j, i);
        curve.CurvePrevCentValid = 1;
    } else {
        curve.CurvePrevCentValid = 0;
    }
}
