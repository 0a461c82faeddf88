#include "model/velocity.h"

#include "model/checked_math.h"
#include "model/curve_interp.h"
#include "model/fit_results.h"

#include <vector>

namespace {

// Slope and second derivative of M on the fitting scale t at every distinct age.
struct MOnFittingScale {
    std::vector<double> slope;      // dM/dt
    std::vector<double> curvature;  // d2M/dt2
};

// The M spline is given by its values and second derivatives at the knots t(i) on the
// scale on which it was fitted: M itself, or ln M under the log link. Its slope at a
// knot comes from the cubic of the interval that starts there, at the last knot from
// the interval before it (where the natural spline has no curvature). A curve of edf 2
// or less is a line on that scale; its column of second derivatives may still hold an
// earlier spline's values, so it counts as 0.
MOnFittingScale mOnFittingScale(const FitState& fit, const std::vector<double>& t)
{
    const FitSnapshot& used = fit.FitUsed;
    const std::int32_t ng = used.WorkAgeCount;
    const bool logLink = used.FitLink[M] == 1;
    const bool spline = used.FitEdf[M] > 2.0;
    std::vector<double> y(static_cast<std::size_t>(ng) + 1), c(y.size(), 0.0);
    for (std::int32_t i = 1; i <= ng; ++i) {
        y[i] = logLink ? checkedLog(fit.FitM[i]) : fit.FitM[i];
        if (spline)
            c[i] = fit.FitMCurv[i];
    }
    MOnFittingScale out{std::vector<double>(y.size(), 0.0), c};
    for (std::int32_t i = 1; i <= ng - 1; ++i) {
        const double h = t[i + 1] - t[i];
        out.slope[i] = checkedDivide(y[i + 1] - y[i], h) - h * (2.0 * c[i] + c[i + 1]) / 6.0;
    }
    const double h = t[ng] - t[ng - 1];
    out.slope[ng] = checkedDivide(y[ng] - y[ng - 1], h) + h * c[ng - 1] / 6.0;
    if (logLink) {
        // M = exp(g): M' = M g', M'' = M (g'' + g'^2).
        for (std::int32_t i = 1; i <= ng; ++i) {
            const double g1 = out.slope[i];
            out.slope[i] = fit.FitM[i] * g1;
            out.curvature[i] = fit.FitM[i] * (c[i] + g1 * g1);
        }
    }
    return out;
}

// First and second derivative at x of the quadratic through (xa, ta), (xb, tb), (xc, tc).
void quadraticDerivatives(double x, double xa, double xb, double xc, double ta, double tb,
                          double tc, double& t1, double& t2)
{
    const double da = (xa - xb) * (xa - xc), db = (xb - xa) * (xb - xc), dc = (xc - xa) * (xc - xb);
    t1 = checkedDivide((2.0 * x - xb - xc) * ta, da) + checkedDivide((2.0 * x - xa - xc) * tb, db)
         + checkedDivide((2.0 * x - xa - xb) * tc, dc);
    t2 = checkedDivide(2.0 * ta, da) + checkedDivide(2.0 * tb, db) + checkedDivide(2.0 * tc, dc);
}

void calcVelocityAtAges(FitState& fit)
{
    CheckFitArrays(fit);
    const FitSnapshot& used = fit.FitUsed;
    const std::int32_t ng = used.WorkAgeCount;
    const auto& x = fit.FitAge;
    const std::vector<double>& t = used.FitAgeScale == 0.0 ? fit.FitAge : fit.FitAgeT;
    const MOnFittingScale m = mOnFittingScale(fit, t);
    for (std::int32_t i = 1; i <= ng; ++i)
        fit.FitMSlope[i] = m.slope[i];

    const auto chain = [&](std::int32_t i, double t1, double t2) {
        fit.FitMAccel[i] = t1 * t1 * m.curvature[i] + t2 * fit.FitMSlope[i];
        fit.FitMVelocity[i] = t1 * fit.FitMSlope[i];
    };
    if (used.FitAgeScale == 0.0) {
        for (std::int32_t i = 1; i <= ng; ++i) {
            fit.FitMVelocity[i] = fit.FitMSlope[i];
            fit.FitMAccel[i] = m.curvature[i];
        }
        return;
    }
    const double offset = used.FitAgeOffset;
    const double p = used.FitAgePower;
    if (used.FitAgeScale == -1.0 && offset + x[2] > 0.0) {
        // t = b u(x) + a with u = ln(x + offset) or (x + offset)^p, differentiated exactly.
        const double b = p == 0.0
            ? checkedDivide(x[ng] - x[1], checkedLog(x[ng] + offset) - checkedLog(x[1] + offset))
            : checkedDivide(x[ng] - x[1], checkedPower(x[ng] + offset, p) - checkedPower(x[1] + offset, p));
        for (std::int32_t i = 2; i <= ng; ++i) {
            const double base = x[i] + offset;
            const double t1 = p == 0.0 ? checkedDivide(b, base) : p * b * checkedPower(base, p - 1.0);
            const double t2 = p == 0.0 ? -checkedDivide(t1, base) : checkedDivide((p - 1.0) * t1, base);
            chain(i, t1, t2);
        }
        fit.FitMAccel[1] = fit.FitMAccel[2];
        fit.FitMVelocity[1] = fit.FitMVelocity[2];
        return;
    }
    // Rescaled age, or a transformed age whose base is not positive at the second age:
    // the derivatives of t from the quadratic through three neighbouring table points.
    if (ng < 3)
        throw CalcError(CalcError::SubscriptOutOfRange);
    const auto& ageT = fit.FitAgeT;
    double t1 = 0.0, t2 = 0.0;
    for (std::int32_t i = 2; i <= ng - 1; ++i) {
        quadraticDerivatives(x[i], x[i - 1], x[i], x[i + 1], ageT[i - 1], ageT[i], ageT[i + 1], t1, t2);
        chain(i, t1, t2);
    }
    quadraticDerivatives(x[1], x[1], x[2], x[3], ageT[1], ageT[2], ageT[3], t1, t2);
    chain(1, t1, t2);
    quadraticDerivatives(x[ng], x[ng - 2], x[ng - 1], x[ng], ageT[ng - 2], ageT[ng - 1], ageT[ng], t1, t2);
    chain(ng, t1, t2);
}

}  // namespace

void CalcVelocityAtAges(FitState& fit, Messages& messages)
{
    try {
        calcVelocityAtAges(fit);
    } catch (const CalcError&) {
        messages.show(QStringLiteral("Error found in calculation of velocity/acceleration!"),
                      ProgramTitle);
    }
}

void CalcVelocityOnGrid(const FitState& fit, CurveState& curve)
{
    const std::span<const double> x = DistinctAges(fit);
    const FitSnapshot& used = fit.FitUsed;
    const std::int32_t ng = used.WorkAgeCount;
    for (auto* a : {&curve.CurveVelAge, &curve.CurveMAccel, &curve.CurveMVelocity})
        a->assign(CurvePoints + 1, 0.0f);
    const float range = static_cast<float>(x[ng - 1] - x[2]);
    std::int32_t k = 1;
    for (std::int32_t i = 2; i <= CurvePoints - 1; ++i) {
        const double age = x[2] + ((i - 1) / 100.0) * range;
        const std::int32_t j = FindBracketInRange(x, age, k, used);
        if (j < 1 || j + 1 > ng)
            throw CalcError(CalcError::SubscriptOutOfRange);
        curve.CurveMVelocity[i] = InterpLinear(age, fit.FitMVelocity[j], fit.FitMVelocity[j + 1], x[j], x[j + 1]);
        curve.CurveMAccel[i] = InterpLinear(age, fit.FitMAccel[j], fit.FitMAccel[j + 1], x[j], x[j + 1]);
        curve.CurveVelAge[i] = toSingle(age);
    }
    curve.CurveVelAge[1] = toSingle(x[2]);
    curve.CurveMVelocity[1] = toSingle(fit.FitMVelocity[2]);
    curve.CurveMAccel[1] = toSingle(fit.FitMAccel[2]);
    curve.CurveVelAge[CurvePoints] = toSingle(x[ng - 1]);
    curve.CurveMVelocity[CurvePoints] = toSingle(fit.FitMVelocity[ng - 1]);
    curve.CurveMAccel[CurvePoints] = toSingle(fit.FitMAccel[ng - 1]);
}
