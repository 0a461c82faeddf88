#include "iteration.h"

#include "agescale.h"
#include "edfsearch.h"
#include "onebased.h"
#include "precision.h"
#include "smoother.h"

#include <algorithm>
#include <cmath>

namespace splinelik {

namespace {

std::array<SmoothingPlan, 3>& backfittingPlans()
{
    thread_local std::array<SmoothingPlan, 3> plans;
    return plans;
}

}  // namespace

PrivateArrays::PrivateArrays(std::size_t ng)
    : yl(ng), ym(ng), ys(ng), vkl(ng), vkm(ng), vks(ng), flink(3 * ng), initD2(ng), initHd(ng),
      stepFrom(3 * ng), stepFromD2(3 * ng), stepEnd(3 * ng), stepEndD2(3 * ng),
      sweep(3 * ng), sweepD2(3 * ng), trialFit(ng), plans(backfittingPlans())
{
    for (SmoothingPlan& plan : plans)
        plan.reserve(ng);
}

bool PenalisedLikelihoodDiverged(double pll, double pllOld, double outerTol)
{
    if (!(std::abs(pllOld) >= outerTol))
        return false;
    const double fall = pllOld - pll;
    return fall > 0.5 * std::abs(pllOld) && fall >= outerTol;
}

bool ChangeOfSDiverged(double ds, double dsOld, double totalWeight, double innerTol)
{
    if (!std::isfinite(ds))
        return true;
    return ds > 1.5 * dsOld && ds / totalWeight >= innerTol;
}

void UPD(EdfMatching& m, double target, double& alpha, double edf)
{
    if (target < 2.0)
        return;
    std::int32_t count = 2;
    if (m.ICNT == 0) {
        m.BSL = -5.0;
        count = 1;
    } else {
        // With an unchanged edf (or two so close that their ratio rounds to 1) the
        // secant has no slope; its weight d is then 0 and the slope stays.
        const double d = std::abs(m.EOLD - edf);
        const double logEdfRatio = std::log(m.EOLD / edf);
        if (d != 0.0 && logEdfRatio != 0.0) {
            const double r = std::log(m.AOLD / alpha) / logEdfRatio;
            m.BSL = (m.BSL + d * r) / (d + 1.0);
        }
    }
    m.AOLD = alpha;
    m.EOLD = edf;
    alpha = alpha * std::pow(target / edf, m.BSL);
    m.ICNT = count;
}

namespace {

bool allFinite(std::span<const double> v)
{
    return std::ranges::all_of(v, [](double x) { return std::isfinite(x); });
}

// Everything one call of ITER keeps from cycle to cycle.
struct Iteration {
    const Observations& obs;
    const WorkBlocks& b;
    const IterationControls& ctl;
    PrivateArrays& p;
    std::size_t ng;
    // Step control, the search for the smoothing parameters and the comparison of a
    // step with its start apply: always under a log link for M or S, under identity
    // links when the driver asks for them. The divergence test of the backfitting's
    // change of S applies under a log link only.
    bool logLink;
    bool controlled;
    double XIC = 0.0;          // the age-scale switch of the fit
    bool STRDONE = true;       // no stretched scale pending
    bool EDFOK = false;        // smoothing parameters settled
    std::int32_t NSET = 0;     // outer cycles ended settled since entry or the stretch
    std::array<double, 3> AW{}, EDFT{}, TR{}, PEN{};
    std::array<EdfMatching, 3> matching{};
    // Slope of ln(edf - 2) against ln(alpha) that each spline's last search for its
    // smoothing parameter found; -1/4 before the first.
    std::array<double, 3> edfSlope{-0.25, -0.25, -0.25};
    double PLL = 0.0, PLLOLD = 0.0;
    double ll = 0.0;           // log-likelihood of the current outer cycle
    double DS = 0.0, DSOLD = 0.0;
    double totalWeight = 0.0;  // sum of the weights, for the change of S per unit weight
    // The smoothing parameters of the backfitting that made the current curves.
    std::array<double, 3> awStep{};
    // The start of the last outer step under a log link: its log-likelihood and the
    // roughness of each spline.
    double startLl = 0.0;
    std::array<double, 3> startRoughness{};
    // Whether the start is a curve set of the model being fitted: a curve made constant
    // is constant (starting curves are not); only then does a step compare with it.
    bool startInModel = false;
    std::array<double, 3> endPen{};  // penalties at the end of a step tried at another length
    // Which curves to be fitted as straight lines are lines now (made by a line fit, or
    // halved or doubled between two), and were at the start of the last outer step.
    std::array<bool, 3> straight{}, fromStraight{}, endStraight{};

    std::span<double> flink(std::size_t k) { return column(std::span<double>(p.flink), ng, k); }
    std::span<double> d2(std::size_t k) const { return column(b.d2, ng, k); }
    std::span<double> se(std::size_t k) const { return column(b.se, ng, k); }

    // Outer step 1: is every M and S positive?
    bool curvesPositive() const
    {
        for (std::size_t i = 0; i < ng; ++i)
            if (b.mg[i] <= 0.0 || b.sg[i] <= 0.0)
                return false;
        return true;
    }

    // Has the last outer step kept every M and S above the share MinShareKeptPerStep
    // of its value at the step's start (and so positive)?
    bool curvesKeptUp() const
    {
        const auto from = [&](std::size_t k) { return column(std::span<const double>(p.stepFrom), ng, k + 1); };
        const auto m0 = from(1), s0 = from(2);
        for (std::size_t i = 0; i < ng; ++i)
            if (!(b.mg[i] > MinShareKeptPerStep * m0[i] && b.mg[i] > 0.0) ||
                !(b.sg[i] > MinShareKeptPerStep * s0[i] && b.sg[i] > 0.0))
                return false;
        return true;
    }

    // Outer step 3: z-scores, mean scores per unit weight and the log-likelihood.
    void scores()
    {
        const auto y = obs.y;
        const auto w = obs.w;
        ll = 0.0;
        std::size_t pos = 0;
        for (std::size_t g = 0; g < ng; ++g) {
            const double L = b.lg[g];
            const double M = b.mg[g];
            const double S = b.sg[g];
            const double logS = std::log(S);
            const bool boxCox = std::abs(L) > 0.001;
            double uL = 0.0, uM = 0.0, uS = 0.0;
            const auto count = static_cast<std::size_t>(obs.ncnt[g]);
            for (std::size_t k = pos; k < pos + count; ++k) {
                const auto j = static_cast<std::size_t>(obs.idx[k] - 1);
                const double q = std::log(y[j] / M);
                double z = 0.0;
                double scoreL = 0.0;
                if (boxCox) {
                    z = (std::exp(L * q) - 1.0) / (L * S);
                    scoreL = (z / L) * (z - q / S) + (1.0 - z * z) * q;
                } else {
                    z = q / S;
                    scoreL = (1.0 - z * z / 2.0) * q;
                }
                const double scoreM = (z / S + L * (z * z - 1.0)) / M;
                const double scoreS = (z * z - 1.0) / S;
                uL = uL + w[j] * scoreL;
                uM = uM + w[j] * scoreM;
                uS = uS + w[j] * scoreS;
                b.z[j] = z;
                ll = ll + w[j] * (L * q - logS - z * z / 2.0);
            }
            b.zl[g] = uL / b.wg[g];
            b.zm[g] = uM / b.wg[g];
            b.zs[g] = uS / b.wg[g];
            pos += count;
        }
    }

    // Outer steps 8 and 9: link factors, expected information, working standard
    // deviations and the coupling ratios.
    void information()
    {
        if (ctl.ilink[1] == 1)
            std::ranges::copy(b.mg, flink(2).begin());
        if (ctl.ilink[2] == 1)
            std::ranges::copy(b.sg, flink(3).begin());
        const auto f1 = flink(1), f2 = flink(2), f3 = flink(3);
        for (std::size_t i = 0; i < ng; ++i) {
            const double L = b.lg[i], M = b.mg[i], S = b.sg[i];
            b.zl[i] = b.zl[i] * f1[i];
            b.zm[i] = b.zm[i] * f2[i];
            b.zs[i] = b.zs[i] * f3[i];
            b.eil[i] = std::pow(f1[i], 2.0) * std::pow(S, 2.0) * 1.75;
            b.eim[i] = (1.0 / std::pow(S, 2.0) + 2.0 * std::pow(L, 2.0)) * std::pow(f2[i], 2.0) /
                       std::pow(M, 2.0);
            b.eis[i] = 2.0 * std::pow(f3[i], 2.0) / std::pow(S, 2.0);
        }
        for (std::size_t i = 0; i < ng; ++i) {
            b.sdl[i] = 1.0 / std::sqrt(b.eil[i] * b.wg[i]);
            b.sdm[i] = 1.0 / std::sqrt(b.eim[i] * b.wg[i]);
            b.sds[i] = 1.0 / std::sqrt(b.eis[i] * b.wg[i]);
        }
        for (std::size_t i = 0; i < ng; ++i) {
            const double L = b.lg[i], M = b.mg[i], S = b.sg[i];
            const double a = -(f1[i] * f2[i] * 0.5 / M);
            const double bb = f1[i] * f3[i] * S * L;
            const double c = (2.0 * L / (S * M)) * f2[i] * f3[i];
            b.rlm[i] = a / b.eil[i];
            b.rml[i] = a / b.eim[i];
            b.rls[i] = bb / b.eil[i];
            b.rsl[i] = bb / b.eis[i];
            b.rms[i] = c / b.eim[i];
            b.rsm[i] = c / b.eis[i];
        }
    }

    // Outer steps 10 and 16: M and S onto their fitting scale and back.
    template <class Transform>
    void onLinkedCurves(Transform transform)
    {
        if (ctl.ilink[1] == 1)
            for (double& m : b.mg)
                m = transform(m);
        if (ctl.ilink[2] == 1)
            for (double& s : b.sg)
                s = transform(s);
    }
    void toFittingScale() { onLinkedCurves([](double v) { return std::log(v); }); }
    void toResponseScale() { onLinkedCurves([](double v) { return std::exp(v); }); }

    // Outer step 11: each curve's current value plus its scoring step, with the other
    // two curves moved onto its side of the coupled equations.
    void workingValues()
    {
        for (std::size_t i = 0; i < ng; ++i) {
            b.zl[i] = b.zl[i] / b.eil[i] + (b.rls[i] * b.sg[i] + b.rlm[i] * b.mg[i]) + b.lg[i];
            b.zm[i] = (b.rml[i] * b.lg[i] + b.zm[i] / b.eim[i]) + b.sg[i] * b.rms[i] + b.mg[i];
            b.zs[i] = (b.zs[i] / b.eis[i] + b.rsl[i] * b.lg[i]) + b.rsm[i] * b.mg[i] + b.sg[i];
        }
    }

    // Outer step 12: Gauss-Seidel backfitting of L, M and S until the change of S
    // settles, then one more pass that also yields penalties, edfs and the diagonal
    // for the standard errors. False when the change of S diverges (log links only).
    bool backfit()
    {
        for (std::size_t k = 0; k < 3; ++k)
            straight[k] = isLine(k);
        if (logLink && ctl.dampDivergence)
            keepSweep(p.sweep, p.sweepD2);
        std::int32_t LAST = 0;
        int IFLAG = -1;
        for (std::int32_t JTN = 1; JTN <= ctl.innerLimit; ++JTN) {
            if (LAST == 1 || JTN == ctl.innerLimit)
                LAST = 1;
            if (LAST == 1)
                IFLAG = 0;
            for (std::size_t i = 0; i < ng; ++i)
                p.yl[i] = b.zl[i] - b.rlm[i] * b.mg[i] - b.rls[i] * b.sg[i];
            CSPL(b.xg, p.yl, b.sdl, b.lg, AW[0], PEN[0], TR[0], EDFT[0], IFLAG, LAST, b.c, b.wk,
                 d2(1), se(1), &p.plans[0]);
            for (std::size_t i = 0; i < ng; ++i)
                p.ym[i] = b.zm[i] - b.rml[i] * b.lg[i] - b.sg[i] * b.rms[i];
            CSPL(b.xg, p.ym, b.sdm, b.mg, AW[1], PEN[1], TR[1], EDFT[1], IFLAG, LAST, b.c, b.wk,
                 d2(2), se(2), &p.plans[1]);
            for (std::size_t i = 0; i < ng; ++i)
                p.ys[i] = b.zs[i] - b.rsl[i] * b.lg[i] - b.rsm[i] * b.mg[i];
            CSPL(b.xg, p.ys, b.sds, b.tg, AW[2], PEN[2], TR[2], EDFT[2], IFLAG, LAST, b.c, b.wk,
                 d2(3), se(3), &p.plans[2]);

            DSOLD = DS;
            DS = 0.0;
            if (EDFT[2] >= 1.0) {
                for (std::size_t i = 0; i < ng; ++i) {
                    double before = b.sg[i];
                    double after = b.tg[i];
                    if (ctl.ilink[2] == 1) {
                        before = std::exp(before);
                        after = std::exp(after);
                    }
                    DS = DS + std::abs(before - after) * b.wg[i];
                    b.sg[i] = b.tg[i];
                }
            }
            if (logLink && (JTN > 1 || !std::isfinite(DS)) &&
                ChangeOfSDiverged(DS, DSOLD, totalWeight, ctl.innerTol)) {
                // The curves go back to where the cycle before the growth left them,
                // from which the outer step can be halved back toward its start.
                if (ctl.dampDivergence)
                    takeSweep(p.sweep, p.sweepD2);
                toResponseScale();
                return false;
            }
            if (logLink && ctl.dampDivergence)
                keepSweep(p.sweep, p.sweepD2);
            if (LAST == 1)
                break;
            LAST = DS < ctl.innerTol ? 1 : 0;
        }
        return true;
    }

    // Is curve k a straight line (of age, on its fitting scale) to rounding?
    bool onItsLine(std::size_t k)
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        std::vector<double>& v = p.trialFit;
        double largest = 0.0;
        for (std::size_t i = 0; i < ng; ++i) {
            v[i] = onLogScale(k) ? std::log(curves[k][i]) : curves[k][i];
            largest = std::max(largest, std::abs(v[i]));
        }
        const StraightLine line = weightedLine(b.xg, v, [&](std::size_t i) { return b.wg[i]; });
        constexpr double Rounding = 1e-12;
        for (std::size_t i = 0; i < ng; ++i)
            if (!(std::abs(v[i] - line.at(b.xg[i])) <= Rounding * largest))
                return false;
        return true;
    }

    // Keeps the three curves, as they stand on their fitting scale, and their second
    // derivatives (ng x 3 each); takeSweep puts them back.
    void keepSweep(std::vector<double>& curvesTo, std::vector<double>& d2To)
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        for (std::size_t k = 0; k < 3; ++k) {
            std::ranges::copy(curves[k], column(std::span<double>(curvesTo), ng, k + 1).begin());
            std::ranges::copy(d2(k + 1), column(std::span<double>(d2To), ng, k + 1).begin());
        }
    }
    void takeSweep(const std::vector<double>& curvesFrom, const std::vector<double>& d2From)
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        for (std::size_t k = 0; k < 3; ++k) {
            std::ranges::copy(column(std::span<const double>(curvesFrom), ng, k + 1), curves[k].begin());
            std::ranges::copy(column(std::span<const double>(d2From), ng, k + 1), d2(k + 1).begin());
        }
    }

    // The penalty of each spline from its second derivatives, for curves that a
    // backfitting cycle without the last pass (which alone gives the penalties) made.
    void penaltiesFromCurves()
    {
        for (std::size_t k = 0; k < 3; ++k)
            PEN[k] = isSpline(k) ? roughness(b.xg, d2(k + 1)) * awStep[k] : 0.0;
    }

    // Keeps curve k, on its fitting scale, as the start of an outer step; returns it.
    std::span<double> keepStepFrom(std::size_t k)
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        const auto from = column(std::span<double>(p.stepFrom), ng, k + 1);
        for (std::size_t i = 0; i < ng; ++i)
            from[i] = onLogScale(k) ? std::log(curves[k][i]) : curves[k][i];
        return from;
    }

    // Without step control: keeps the curves at the start of an outer step (and their
    // second derivatives when a smooth made them), from which a step that diverges is
    // halved.
    void keepStepCurves(bool madeBySmooth)
    {
        for (std::size_t k = 0; k < 3; ++k) {
            keepStepFrom(k);
            const auto fromD2 = column(std::span<double>(p.stepFromD2), ng, k + 1);
            if (madeBySmooth && !isLine(k))
                std::ranges::copy(d2(k + 1), fromD2.begin());
            else
                std::ranges::fill(fromD2, 0.0);
            fromStraight[k] = straight[k];
        }
    }

    // Halves the last outer step back toward its start while it diverges, at most
    // MaxDivergenceHalvings times; the curves and the penalised log-likelihood are those
    // of the last step tried. False when every halved step still diverges.
    template <class Diverges>
    bool halveWhileDiverging(Diverges diverges, IterationReport& report)
    {
        for (int h = 0; h < MaxDivergenceHalvings && diverges(); ++h) {
            halveStep();
            scores();
            PLL = penalisedLikelihood();
            ++report.halvings;
        }
        return !diverges();
    }

    // Does every curve's edf from the pass just made meet its target?
    bool targetsMet() const
    {
        for (std::size_t k = 0; k < 3; ++k)
            if (!(EDFT[k] < 2.0 || std::abs(EDFT[k] - TR[k]) < ctl.edfTol))
                return false;
        return true;
    }

    // Outer step 14: one update of each smoothing parameter; settled once every
    // curve's edf (from the pass just made) meets its target.
    void matchEdfs(std::span<double, 3> alpha)
    {
        for (std::size_t k = 0; k < 3; ++k)
            if (!alphaSearched(k))
                UPD(matching[k], EDFT[k], AW[k], TR[k]);
        if (targetsMet()) {
            EDFOK = true;
        } else {
            EDFOK = false;
            std::ranges::copy(AW, alpha.begin());
        }
    }

    // The curves on their fitting scale: L itself, M and S as logarithms under a log link.
    bool onLogScale(std::size_t k) const { return k > 0 && ctl.ilink[k] == 1; }

    // Keeps the curves as they stand at the start of an outer step, with their second
    // derivatives, log-likelihood and roughness, so that the step can be judged against
    // its start and its length changed.
    void keepStepStart()
    {
        startInModel = true;
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto from = keepStepFrom(k);
            const auto fromD2 = column(std::span<double>(p.stepFromD2), ng, k + 1);
            startRoughness[k] = 0.0;
            if (EDFT[k] >= 1.0 && EDFT[k] < 2.0 && std::ranges::any_of(curves[k], [&](double v) {
                    return v != curves[k][0];
                }))
                startInModel = false;
            // Likewise a curve to be fitted as a straight line that no line fit made.
            fromStraight[k] = straight[k];
            if (isLine(k) && !straight[k])
                startInModel = false;
            if (isLine(k)) {
                std::ranges::fill(fromD2, 0.0);
            } else if (isSpline(k)) {
                // The natural cubic spline through the curve's values: the curve itself
                // when a smooth made it, and a penalty for starting curves too.
                CSMSPL(b.xg, from, b.wg, 0.0, b.wk, b.c, -1);
                std::ranges::copy(column(b.c, ng, 3), fromD2.begin());
                startRoughness[k] = roughness(b.xg, fromD2);
            } else {
                std::ranges::copy(d2(k + 1), fromD2.begin());
            }
        }
        startLl = ll;
    }

    // A curve smoothed by a spline: a target above 2 (a target of exactly 2 is the
    // straight line), with an interior age to smooth.
    bool isSpline(std::size_t k) const { return EDFT[k] >= 2.0 && !IsLine(EDFT[k]) && ng >= 3; }
    bool isLine(std::size_t k) const { return IsLine(EDFT[k]) && ng >= 3; }

    // Under step control the smoothing parameter of a spline is set by a search for
    // its target edf rather than stepped toward it: under a log link the parameters
    // the caller passes are sized for curves on their own scale (those of ln M and
    // ln S differ by the square of the curve's size), and under any link the secant
    // slope of the step is confounded by the working weights, which change from cycle
    // to cycle while L, M and S move together.
    bool alphaSearched(std::size_t k) const { return controlled && isSpline(k); }

    // The penalised log-likelihood of the current curves, with the penalties of the
    // backfitting (or of the halving) that made them.
    double penalisedLikelihood() const { return ll - (PEN[2] + PEN[1] + PEN[0]) * 0.5; }

    // The penalised log-likelihood of the last step's start under the smoothing
    // parameters the step was made with, comparable with that of its end.
    double stepStartLikelihood() const
    {
        return startLl - (awStep[2] * startRoughness[2] + awStep[1] * startRoughness[1] +
                          awStep[0] * startRoughness[0]) *
                             0.5;
    }

    // Keeps the curves at the end of a step, and its penalties, before it is tried at
    // another length; restoreStepEnd takes them back.
    void keepStepEnd()
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        for (std::size_t k = 0; k < 3; ++k) {
            std::ranges::copy(curves[k], column(std::span<double>(p.stepEnd), ng, k + 1).begin());
            std::ranges::copy(d2(k + 1), column(std::span<double>(p.stepEndD2), ng, k + 1).begin());
        }
        endPen = PEN;
        endStraight = straight;
    }
    void restoreStepEnd()
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        for (std::size_t k = 0; k < 3; ++k) {
            std::ranges::copy(column(std::span<double>(p.stepEnd), ng, k + 1), curves[k].begin());
            std::ranges::copy(column(std::span<double>(p.stepEndD2), ng, k + 1), d2(k + 1).begin());
        }
        PEN = endPen;
        straight = endStraight;
    }

    // The edf of curve k's smoother with smoothing parameter alpha under the current
    // working standard deviations (the trace does not depend on the values smoothed).
    double edfAt(std::size_t k, double alpha)
    {
        const std::array<std::span<double>, 3> sd{b.sdl, b.sdm, b.sds};
        if (alpha > 0.0)
            return splineEdf(b.xg, sd[k], alpha, b.wk, b.c, p.initHd);
        const std::array<std::span<double>, 3> working{b.zl, b.zm, b.zs};
        double penalty = 0.0;
        double trace = 0.0;
        CSPL(b.xg, working[k], sd[k], p.trialFit, alpha, penalty, trace, EDFT[k], -1, 1, b.c, b.wk,
             p.initD2, p.initHd);
        return trace;
    }

    // Sets the smoothing parameter of spline k so that its smoother has the target edf
    // under the current working weights: ln(alpha) is bracketed by factors of 10, then
    // bisected (EdfSearch, which smooths only where a step needs it). The edf falls
    // toward 2 as alpha grows, so a target of 2 is aimed at a tenth of the edf tolerance
    // above it. Left alone when no bracket is found.
    void alphaForTarget(std::size_t k)
    {
        const double aim = std::max(EDFT[k], 2.0 + 0.1 * ctl.edfTol);
        EdfSearch search([&](double alpha) { return edfAt(k, alpha); });
        AW[k] = search.find(AW[k], aim, 0.01 * ctl.edfTol, edfSlope[k]);
    }

    // Halves the last outer step: each fitted curve and its second derivatives move to
    // the midpoint between the step's start and its end on the fitting scale, and the
    // penalty of each spline follows its halved curve.
    void halveStep()
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        for (std::size_t k = 0; k < 3; ++k) {
            if (EDFT[k] < 1.0)
                continue;  // held: never moves
            const auto from = column(std::span<double>(p.stepFrom), ng, k + 1);
            const auto fromD2 = column(std::span<double>(p.stepFromD2), ng, k + 1);
            const auto second = d2(k + 1);
            for (std::size_t i = 0; i < ng; ++i) {
                const double end = onLogScale(k) ? std::log(curves[k][i]) : curves[k][i];
                const double mid = (from[i] + end) / 2.0;
                curves[k][i] = onLogScale(k) ? std::exp(mid) : mid;
                second[i] = (fromD2[i] + second[i]) / 2.0;
            }
            if (isSpline(k))
                PEN[k] = roughness(b.xg, second) * awStep[k];
            straight[k] = straight[k] && fromStraight[k];
        }
    }

    // Doubles the last outer step: each fitted curve and its second derivatives move
    // as far again beyond the step's end on the fitting scale. False when a curve
    // fitted on its own scale would leave the positive values it must keep (M or S).
    bool doubleStep()
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        for (std::size_t k = 0; k < 3; ++k) {
            if (EDFT[k] < 1.0)
                continue;
            const auto from = column(std::span<double>(p.stepFrom), ng, k + 1);
            const auto fromD2 = column(std::span<double>(p.stepFromD2), ng, k + 1);
            const auto second = d2(k + 1);
            for (std::size_t i = 0; i < ng; ++i) {
                const double end = onLogScale(k) ? std::log(curves[k][i]) : curves[k][i];
                const double beyond = 2.0 * end - from[i];
                if (k > 0 && !onLogScale(k) && !(beyond > 0.0))
                    return false;
                curves[k][i] = onLogScale(k) ? std::exp(beyond) : beyond;
                second[i] = 2.0 * second[i] - fromD2[i];
            }
            if (isSpline(k))
                PEN[k] = roughness(b.xg, second) * awStep[k];
            straight[k] = straight[k] && fromStraight[k];
        }
        return true;
    }

    bool resultsFinite(std::span<const double, 6> result) const
    {
        return allFinite(b.lg) && allFinite(b.mg) && allFinite(b.sg) && allFinite(b.z) &&
               allFinite(result.first(5));
    }

    // The standard errors and the "hat.txt" records of a finished fit.
    void precision(std::ostream& hat, double ageSwitch)
    {
        const std::array<std::span<double>, 3> curves{b.lg, b.mg, b.sg};
        const std::array<std::span<double>, 3> working{std::span<double>(p.yl), std::span<double>(p.ym),
                                                       std::span<double>(p.ys)};
        const std::array<std::span<double>, 3> sd{b.sdl, b.sdm, b.sds};
        const std::array<std::span<double>, 3> info{b.eil, b.eim, b.eis};
        const std::array<std::span<double>, 3> vk{std::span<double>(p.vkl), std::span<double>(p.vkm),
                                                  std::span<double>(p.vks)};
        // L is always fitted on its own scale.
        const std::array<std::int32_t, 3> link{0, ctl.ilink[1], ctl.ilink[2]};
        const auto n = static_cast<std::int32_t>(obs.y.size());
        for (std::size_t k = 0; k < 3; ++k)
            VAR(n, TR[k], EDFT[k], AW[k], obs.ncnt, curves[k], working[k], sd[k], b.wg, se(k + 1),
                vk[k], info[k], link[k]);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto s = se(k + 1);
            for (std::size_t i = 0; i < ng; ++i)
                s[i] = std::sqrt(s[i] * vk[k][i]);
        }
        // A standard error on the log scale becomes one on the response scale.
        for (std::size_t k = 1; k < 3; ++k)
            if (ctl.ilink[k] == 1 && EDFT[k] >= 2.0) {
                const auto s = se(k + 1);
                for (std::size_t i = 0; i < ng; ++i)
                    s[i] = s[i] * curves[k][i];
            }
        // The knots hold the scale in use while it is exchanged with the ages.
        const std::span<const double> ages = ageSwitch != 0.0 ? b.xt : b.xg;
        HESSAN(PEN[0], PEN[1], PEN[2], ages, se(1), se(2), se(3), b.lg, b.mg, b.sg, hat);
    }
};

}  // namespace

void ITER(const Observations& obs, const WorkBlocks& b, std::span<double, 3> edf,
          std::span<double, 3> alpha, std::span<double, 6> result, std::int32_t& ifault,
          const IterationControls& ctl, PrivateArrays& p, std::ostream& hat, MonitorRecord& record,
          IterationReport& report)
{
    const bool logLink = ctl.ilink[1] == 1 || ctl.ilink[2] == 1;
    Iteration it{obs, b, ctl, p, b.xg.size(), logLink, logLink || ctl.stepControl};
    ifault = 0;
    it.EDFOK = ctl.ialpha == 1;
    it.NSET = 0;
    it.XIC = result[5];
    if (it.XIC < 0.0)
        USTRCH(b.xg, b.xt, it.XIC);
    it.STRDONE = it.XIC <= 0.0;
    if (!it.STRDONE)
        result[5] = 0.0;
    std::ranges::copy(alpha, it.AW.begin());
    std::ranges::copy(edf, it.EDFT.begin());
    for (std::size_t k = 0; k < 3; ++k)
        it.straight[k] = it.isLine(k) && it.onItsLine(k);
    std::ranges::fill(p.flink, 1.0);
    for (const double w : b.wg)
        it.totalWeight = it.totalWeight + w;
    report = IterationReport{};
    report.pll.reserve(static_cast<std::size_t>(std::max(ctl.outerLimit, 0)));

    // The log-likelihood that RESULT(1) carries, with its proper sign.
    double llReported = 0.0;
    std::int32_t ITN = 1;
    // A start of the last outer step is kept, from which it can be halved.
    bool stepKept = false;
    bool finished = false;
    bool converged = false;
    for (ITN = 1; ITN <= ctl.outerLimit; ++ITN) {
        // Under identity links with step control, a step that took M or S at some age
        // below a tenth of its value at the step's start, or below 0, is halved back
        // toward that start, where both were positive.
        bool cut = false;
        if (ctl.stepControl && !it.logLink && ctl.halveSteps && ITN > 1 && !it.curvesKeptUp()) {
            for (int h = 0; h < MaxStepHalvings && !it.curvesKeptUp(); ++h) {
                it.halveStep();
                cut = true;
                ++report.halvings;
            }
        }
        if (!it.curvesPositive()) {
            ifault = 16;
            if (!ctl.retryPending)
                record = failureRecord(edf, ITN);
            break;
        }
        it.PLLOLD = it.PLL;
        it.scores();
        it.PLL = it.penalisedLikelihood();
        // A step whose likelihood is no number is halved back toward its start, when
        // there is one, before the fit is given up.
        if (!std::isfinite(it.PLL)) {
            if (!(stepKept && it.halveWhileDiverging([&] { return !std::isfinite(it.PLL); }, report))) {
                ifault = 999;
                report.diverged = true;
                break;
            }
            ++report.dampedSteps;
            cut = true;
        }
        // A step is judged against its start, both under the smoothing parameters the
        // step was made with (they change while the edfs are matched).
        const bool comparable = it.controlled && ITN > 1 && it.startInModel;
        const double from = comparable ? it.stepStartLikelihood() : 0.0;
        if (ctl.halveSteps && comparable) {
            if (from - it.PLL >= ctl.outerTol) {
                for (int h = 0; h < MaxStepHalvings && it.PLL < from; ++h) {
                    it.halveStep();
                    it.scores();
                    it.PLL = it.penalisedLikelihood();
                    cut = true;
                    ++report.halvings;
                }
            }
            // A step that overshoots (the likelihood along it rises and falls again) is
            // cut back while its half does better.
            for (int h = 0; h < MaxStepHalvings; ++h) {
                const double whole = it.PLL;
                it.keepStepEnd();
                it.halveStep();
                it.scores();
                it.PLL = it.penalisedLikelihood();
                if (!(it.PLL > whole)) {
                    it.restoreStepEnd();
                    it.scores();
                    it.PLL = it.penalisedLikelihood();
                    break;
                }
                cut = true;
                ++report.halvings;
            }
            // A step that falls short (the likelihood still rises beyond its end) is
            // doubled while that does better.
            for (int e = 0; !cut && e < MaxStepDoublings; ++e) {
                const double whole = it.PLL;
                it.keepStepEnd();
                bool better = it.doubleStep();
                if (better) {
                    it.scores();
                    it.PLL = it.penalisedLikelihood();
                    better = it.PLL > whole;
                }
                if (!better) {
                    it.restoreStepEnd();
                    it.scores();
                    it.PLL = it.penalisedLikelihood();
                    break;
                }
                ++report.doublings;
            }
        }
        report.pll.push_back(it.PLL);
        if (comparable && PenalisedLikelihoodDiverged(it.PLL, from, ctl.outerTol)) {
            ifault = 999;
            report.diverged = true;
            break;
        }
        // While the edfs are being matched the log-likelihood is stored negated.
        result[0] = it.EDFOK ? it.ll : -it.ll;
        result[1] = it.PEN[0];
        result[2] = it.PEN[1];
        result[3] = it.PEN[2];
        result[4] = it.PLL;
        llReported = it.ll;

        if (it.NSET > 1) {
            if (it.STRDONE && std::abs(it.PLL - it.PLLOLD) < ctl.outerTol) {
                converged = true;
                break;
            }
            if (!it.STRDONE) {
                // The stretched scale follows the median as it stands now; the edf
                // matching starts again on it.
                if (!STRCH(b.xg, b.xt, b.mg, it.XIC, ctl.power, ctl.offset)) {
                    ifault = 999;
                    break;
                }
                it.STRDONE = true;
                result[5] = it.XIC;
                it.EDFOK = ctl.ialpha == 1;
                it.NSET = 0;
            }
        }

        if (it.controlled)
            it.keepStepStart();
        else if (ctl.dampDivergence)
            it.keepStepCurves(ITN > 1);
        stepKept = ctl.dampDivergence;
        it.information();
        it.toFittingScale();
        it.workingValues();
        if (!it.EDFOK && it.controlled) {
            // Under step control each spline's smoothing parameter is set to meet its
            // target under the working weights of this cycle.
            for (std::size_t k = 0; k < 3; ++k)
                if (it.alphaSearched(k))
                    it.alphaForTarget(k);
            std::ranges::copy(it.AW, alpha.begin());
        }
        it.awStep = it.AW;
        if (!it.backfit()) {
            // The backfitting's change of S grew: the step it made is halved back toward
            // the cycle's start until its likelihood neither is no number nor fell
            // past the divergence test. Its edfs were not measured, so the fit settles
            // again before it may converge.
            const bool damped = ctl.dampDivergence && [&] {
                it.penaltiesFromCurves();
                it.scores();
                it.PLL = it.penalisedLikelihood();
                const bool comparableNow = it.startInModel;
                return it.halveWhileDiverging([&] {
                    return !std::isfinite(it.PLL) ||
                           (comparableNow
                                ? PenalisedLikelihoodDiverged(it.PLL, it.stepStartLikelihood(), ctl.outerTol)
                                : PenalisedLikelihoodDiverged(it.ll, it.startLl, ctl.outerTol));
                }, report);
            }();
            if (!damped) {
                ifault = 999;
                report.diverged = true;
                break;
            }
            ++report.dampedSteps;
            it.NSET = 0;
            continue;
        }
        std::ranges::copy(it.TR, edf.begin());
        if (!it.EDFOK) {
            it.matchEdfs(alpha);
        } else if (ctl.ialpha == 0 && !it.targetsMet()) {
            // An edf has drifted from its target since the targets were met: the
            // matching resumes, and the fit must settle again before it may converge.
            it.matchEdfs(alpha);
            it.NSET = 0;
            ++report.edfResumed;
        }
        if (it.EDFOK)
            ++it.NSET;
        it.toResponseScale();
    }
    if (ifault == 0) {
        finished = true;
        if (!converged) {
            ifault = 4;
            ITN = ctl.outerLimit + 1;
        }
    }

    if (finished) {
        if (!it.resultsFinite(result)) {
            ifault = 999;
            report.diverged = true;
        } else {
            it.precision(hat, result[5]);
            record = fitRecord(edf, -2.0 * (result[4] + ctl.logLikConst), ITN,
                               -2.0 * (llReported + ctl.logLikConst));
        }
    }

    USTRCH(b.xg, b.xt, result[5]);
    result[5] = it.XIC;
}

}  // namespace splinelik
