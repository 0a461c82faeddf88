/*
 * Evaluates a fit at one age for the export: the L, M and S values, the centiles built from them
 * and the standard errors, and works out which whole multiples of the age step form the export's
 * grid. An age is first bracketed between two distinct ages of the fit, then the curves are
 * interpolated there. lmsAtAge and centilesAtAge do this work for the public functions, which
 * store the results in ExpState. Failed arithmetic or an age without a bracket leaves lmsAtAge as
 * a CalcError, before any result is stored.
 */
#include "model/curve_at_age.h"

#include "model/centiles.h"
#include "model/checked_math.h"
#include "model/curve_interp.h"
#include "model/fit_results.h"
#include "data/number_format.h"

#include <array>
#include <cmath>

namespace {

// v rounded to 3 decimals, halves up: the precision at which a range end counts as a
// grid age.
double round3(double v)
{
    return std::floor((v + 0.0005) * 1000.0) / 1000.0;
}

std::array<float, 4> lmsAtAge(const FitState& fit, double x, std::int32_t& k)
{
    const FitSnapshot& used = fit.FitUsed;
    std::int16_t flag = 0;
    const std::int32_t r = FindBracket(DistinctAges(fit), x, k, flag);
    if (r == 0)
        throw CalcError(CalcError::SubscriptOutOfRange);
    double t = 0.0, tk = 0.0, tk1 = 0.0;
    TransformAgeValue(fit, x, r, k, t, tk, tk1);
    const auto curveAt = [&](const std::vector<double>& y, const std::vector<double>& c, Curve curve) {
        const double edf = used.FitEdf[curve];
        // With link 1 the spline runs on the logarithms of M or S, so the end values are logged
        // first and the result is exponentiated; the stored curvatures go in as they are. L is
        // exempt, as it may be zero or negative.
        if (curve != L && used.FitLink[curve] == 1) {
            const double g = SplineValue(t, tk, tk1, checkedLog(y[k]), checkedLog(y[k + 1]), c[k],
                                         c[k + 1], flag, edf);
            return toSingle(checkedExp(g));
        }
        return InterpSpline(t, tk, tk1, y[k], y[k + 1], c[k], c[k + 1], flag, edf);
    };
    // Element 0 is a filler that lets the array be indexed by L, M and S.
    return {0.0f, curveAt(fit.FitL, fit.FitLCurv, L), curveAt(fit.FitM, fit.FitMCurv, M),
            curveAt(fit.FitS, fit.FitSCurv, S)};
}

void centilesAtAge(const std::array<float, 4>& lms, const CentState& cent, ExpState& exp)
{
    const std::int32_t count = std::max(cent.CentCount, 0);
    checkIndex(count, cent.CentZ.size());
    exp.ExpCentilesAtAge.assign(static_cast<std::size_t>(count) + 1, QString());
    for (std::int32_t j = 1; j <= count; ++j) {
        // CentileFailed, -999, is exact in single precision, so the comparison still holds after
        // rounding.
        const float c = toSingle(CalcCentile(lms[L], lms[M], lms[S], cent.CentZ[j]));
        exp.ExpCentilesAtAge[j] = c == CentileFailed ? QStringLiteral("#") : FormatGeneral(c, 7, UserDecimalPoint());
    }
}

}  // namespace

void CalcExportAgeRange(const FitState& fit, ExpState& exp)
{
    const FitSnapshot& used = fit.FitUsed;
    const double step = exp.ExpAgeStep;
    exp.ExpAddMinRow = 0;
    exp.ExpAddMaxRow = 0;
    const double firstStep = std::floor(used.WorkAgeMin / step);
    const double lastStep = std::floor(used.WorkAgeMax / step);
    // A step that is not positive, or so small that the steps cannot be counted, makes
    // no grid (the export dialog accepts only steps above 0.001).
    constexpr double MaxSteps = 1e9;
    // The negated comparisons also catch the NaN of 0 / 0. The limit keeps both step numbers, and
    // the count taken from them, within 32 bits.
    if (!(step > 0.0) || !(std::fabs(firstStep) < MaxSteps) || !(std::fabs(lastStep) < MaxSteps)) {
        exp.ExpStepFirst = 0;
        exp.ExpAgeFirst = 0.0;
        exp.ExpStepLast = 0;
        return;
    }
    auto first = static_cast<std::int32_t>(firstStep);
    const auto last = static_cast<std::int32_t>(lastStep);
    const float a = static_cast<float>(first * step);
    const float b = static_cast<float>(last * step);
    // Ages 0.3 to 2.1 with step 0.5 give first 0 and last 4. As 0.3 lies above 0, first becomes 1,
    // and 0.5 > 0.3 asks for an extra row at the minimum; 2.0 < 2.1 asks for one at the maximum.
    // Where 0.3 / 0.1 comes out just under 3, first goes from 2 to 3 and round3 finds the two ages
    // equal, so no row is added.
    if (static_cast<float>(used.WorkAgeMin) > a) {
        ++first;
        if (round3(first * step) > round3(used.WorkAgeMin))
            exp.ExpAddMinRow = 1;
    }
    if (round3(b) < round3(used.WorkAgeMax))
        exp.ExpAddMaxRow = 1;
    exp.ExpStepFirst = first;
    exp.ExpAgeFirst = first * step;
    // This is a number of steps, not a step index: 4 - 1 + 1 = 4 above, for 0.5, 1, 1.5 and 2. It
    // is 0 when no multiple lies in the range, as with 0.6 to 0.9 and step 0.5.
    exp.ExpStepLast = last - first + 1;
}

void CalcLMSAtAge(const FitState& fit, ExpState& exp, double x, std::int32_t& k)
{
    const auto lms = lmsAtAge(fit, x, k);
    for (int c = L; c <= S; ++c)
        exp.ExpLmsAtAge[c] = lms[c];
}

void CalcCentilesAtAge(const FitState& fit, const CentState& cent, ExpState& exp, double x,
                       std::int32_t& k)
{
    centilesAtAge(lmsAtAge(fit, x, k), cent, exp);
}

void CalcLMSCentilesAtAge(const FitState& fit, const CentState& cent, ExpState& exp, double x,
                          std::int32_t& k)
{
    // One interpolation serves both results, so the centiles match the L, M and S stored beside
    // them.
    const auto lms = lmsAtAge(fit, x, k);
    for (int c = L; c <= S; ++c)
        exp.ExpLmsAtAge[c] = lms[c];
    centilesAtAge(lms, cent, exp);
}

void CalcSEAtAge(const FitState& fit, ExpState& exp, double x, std::int32_t& k)
{
    const auto ages = DistinctAges(fit);
    std::int16_t flag = 0;
    const std::int32_t r = FindBracket(ages, x, k, flag);
    // Unlike lmsAtAge, r is not tested for 0 here but handed on with k, so one bracket search
    // serves all three errors.
    exp.ExpSeAtAge[L] = InterpBracketedOrMissing(ages, fit.FitLSe, x, r, k);
    exp.ExpSeAtAge[M] = InterpBracketedOrMissing(ages, fit.FitMSe, x, r, k);
    exp.ExpSeAtAge[S] = InterpBracketedOrMissing(ages, fit.FitSSe, x, r, k);
}
