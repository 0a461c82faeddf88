#include "iteration.h"

#include "agescale.h"
#include "edfsearch.h"
#include "information.h"
#include "onebased.h"
#include "precision.h"
#include "smoother.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

namespace splinelik {

PrivateArrays::PrivateArrays(std::size_t n, std::size_t ng)
    : yl(ng), ym(ng), ys(ng), vkl(ng), vkm(ng), vks(ng), flink(3 * ng), initD2(ng), unreadLeverages(ng),
      logY(n), weight(n), observed(ng), stepInfo(3 * ng), stepSd(3 * ng), stepFrom(3 * ng),
      stepFromD2(3 * ng), stepEnd(3 * ng), stepEndD2(3 * ng), sweep(3 * ng), sweepD2(3 * ng), trialFit(ng),
      trialD2(ng)
{
    for (SmoothingPlan& plan : plans)
        plan.reserve(ng);
}

bool ChangeOfSDiverged(double ds, double dsOld, double totalWeight, double innerTol)
{
    if (!std::isfinite(ds))
        return true;
    return ds > 1.5 * dsOld && ds / totalWeight >= innerTol;
}

namespace {

bool allFinite(std::span<const double> v)
{
    return std::ranges::all_of(v, [](double x) { return std::isfinite(x); });
}

// An edf that has drifted from its target by this share of the edf tolerance is
// searched for again before the next step.
constexpr double EdfDriftShare = 0.1;
// The search aims within this share of the edf tolerance of the target.
constexpr double EdfAimShare = 0.01;
// A target at the edge of a spline's edfs (2, or the number of its knots) is aimed at
// this share of the edf tolerance inside it.
constexpr double EdgeShare = 0.05;
// The fall of the log-likelihood per unit of weight by which a step from starting
// curves whose backfitting diverged has run away and is halved back (see
// ranAwayFromStart): the step made the records, on their geometric mean, e times less
// likely than its start did. Falls are measured per unit of weight because the
// log-likelihood itself leaves out its constants, so its zero, and any share of it, is
// arbitrary: a share of one half meant any fall where S is near 0.6 and 1.5 a record
// where S is near 0.05.
constexpr double RunawayFallPerWeight = 1.0;
// A whole step that moved the fitted distribution by less than this many times the
// backfitting tolerance is near the maximum: from there the smoothing parameters are
// held only within EdfDriftShare of the edf tolerance.
constexpr double NearMoves = 10.0;
// The scores take the z-scores of an age this many observations at a time.
constexpr std::size_t ZChunk = 256;

// Everything one call of ITER keeps from cycle to cycle.
struct Iteration {
    const Observations& obs;
    const WorkBlocks& b;
    const IterationControls& ctl;
    PrivateArrays& p;
    std::size_t ng;
    bool logLink;              // M or S fitted on the log scale
    double XIC = 0.0;          // the age-scale switch of the fit
    bool STRDONE = true;       // no stretched scale pending
    bool EDFOK = false;        // the smoothing parameters of the last step meet the targets
    std::int32_t NSET = 0;     // outer cycles ended with EDFOK since entry or the stretch
    std::array<double, 3> AW{}, EDFT{}, TR{}, PEN{};
    // The edf of each spline's smoother under the expected information of the current
    // step, with the parameter the step is made with.
    std::array<double, 3> edfOfStep{};
    // Slope of ln(edf - 2) against ln(alpha) that each spline's last search found.
    std::array<double, 3> edfSlope{-0.25, -0.25, -0.25};
    // Where each spline's last search started: ln(alpha) and ln(edf - 2) at the curves
    // as they then stood (see shortenOvershoot).
    std::array<double, 3> searchFromLogAlpha{}, searchFromLogEdf{};
    std::array<bool, 3> searched{};
    double PLL = 0.0;
    double ll = 0.0;           // log-likelihood of the current curves
    double DS = 0.0, DSOLD = 0.0;
    double totalWeight = 0.0;
    // The tolerances of the penalised log-likelihood and of the backfitting's change of
    // S, per unit of the mean weight: the log-likelihood and the weighted change grow
    // with the weights, and the tests must not.
    double pllTol = 0.0, dsTol = 0.0;
    // The smoothing parameters of the backfitting that made the current curves.
    std::array<double, 3> awStep{};
    // The start of the last outer step: its log-likelihood and the roughness of each
    // spline, and whether it is a curve set of the model being fitted (a curve made
    // constant is constant, a line straight; starting curves are not), which alone is
    // compared with.
    double startLl = 0.0;
    std::array<double, 3> startRoughness{};
    bool startInModel = false;
    bool stepMade = false;
    // The curves were made by a smooth (or halved between two) on the knots in use.
    bool smoothedOnKnots = false;
    bool stepCut = false;  // the step was halved back while it was made
    // Which curves to be fitted as straight lines are lines now, and were at the start
    // of the last outer step.
    std::array<bool, 3> straight{}, fromStraight{};

    std::span<double> flink(std::size_t k) { return column(std::span<double>(p.flink), ng, k); }
    std::span<double> d2(std::size_t k) const { return column(b.d2, ng, k); }
    std::span<double> se(std::size_t k) const { return column(b.se, ng, k); }
    std::span<double> stepSd(std::size_t k) { return column(std::span<double>(p.stepSd), ng, k); }
    std::span<double> stepInfo(std::size_t k) { return column(std::span<double>(p.stepInfo), ng, k); }
    std::array<std::span<double>, 3> curves() const { return {b.lg, b.mg, b.sg}; }

    // A curve smoothed by a spline: a target above 2 (a target of exactly 2 is the
    // straight line), with an interior age to smooth.
    bool isSpline(std::size_t k) const { return EDFT[k] >= 2.0 && !IsLine(EDFT[k]) && ng >= 3; }
    bool isLine(std::size_t k) const { return IsLine(EDFT[k]) && ng >= 3; }
    bool isHeld(std::size_t k) const { return EDFT[k] < 1.0; }
    // The curves on their fitting scale: L itself, M and S as logarithms under a log link.
    bool onLogScale(std::size_t k) const { return k > 0 && ctl.ilink[k] == 1; }

    // Is every M and S positive?
    bool curvesPositive() const
    {
        for (std::size_t i = 0; i < ng; ++i)
            if (b.mg[i] <= 0.0 || b.sg[i] <= 0.0)
                return false;
        return true;
    }

    // log C of the centile z standard deviations from the median; NaN where it does not
    // exist (1 + L S z not above 0).
    static double logCentile(double L, double M, double S, double z)
    {
        if (L == 0.0)
            return std::log(M) + S * z;
        const double base = L * S * z;
        return base > -1.0 ? std::log(M) + std::log1p(base) / L : std::numeric_limits<double>::quiet_NaN();
    }

    // The curves at the start of the last outer step, on the response scale.
    double from(std::size_t k, std::size_t i) const
    {
        const double v = p.stepFrom[k * ng + i];
        return onLogScale(k) ? std::exp(v) : v;
    }

    // Has the last outer step stayed where a scoring step can be trusted: M and S
    // positive, and at no age more than MaxChangePerStep times or less than
    // 1/MaxChangePerStep times their values at the step's start? (The centiles are
    // left out: near the bound of the Box-Cox distribution, 1 + L S z = 0, a sound
    // step moves them far.)
    bool stepTrusted() const { return largestChangeOfStep() <= std::log(MaxChangePerStep); }

    // The largest change of M or S at any age since the start of the last outer step, as
    // the absolute logarithm of its ratio; infinite where either is 0 or below (or no
    // number).
    double largestChangeOfStep() const
    {
        double largest = 0.0;
        for (std::size_t i = 0; i < ng; ++i) {
            const double M1 = b.mg[i], S1 = b.sg[i];
            if (!(M1 > 0.0 && S1 > 0.0))
                return std::numeric_limits<double>::infinity();
            const double change = std::max(std::abs(std::log(M1 / from(1, i))), std::abs(std::log(S1 / from(2, i))));
            if (!(change <= largest))
                largest = change;
        }
        return largest;
    }

    // Each observation's ln y and weight, once per fit, in the order of the ages.
    void takeRecords()
    {
        for (std::size_t k = 0; k < p.logY.size(); ++k) {
            const auto j = static_cast<std::size_t>(obs.idx[k] - 1);
            p.logY[k] = std::log(obs.y[j]);
            p.weight[k] = obs.w[j];
        }
        p.recordsTaken = true;
    }

    // The z-scores, the mean scores per unit weight and the log-likelihood; and, for the
    // step that may start here, the observed information per unit weight of each age.
    void scores()
    {
        if (!p.recordsTaken)
            takeRecords();
        const bool observe = ctl.observedInformation;
        double logLik = 0.0;
        std::array<double, ZChunk> chunk{};
        std::size_t pos = 0;
        for (std::size_t g = 0; g < ng; ++g) {
            const AgeCurves c(b.lg[g], b.mg[g], b.sg[g]);
            const double L = c.L;
            const double logM = std::log(c.M);
            const double logS = std::log(c.S);
            double uL = 0.0, uM = 0.0, uS = 0.0;
            ObservedSum h;
            const std::size_t end = pos + static_cast<std::size_t>(obs.ncnt[g]);
            for (std::size_t from = pos; from < end; from += ZChunk) {
                const std::size_t to = std::min(from + ZChunk, end);
                // The z-scores first: their exponentials are calls, around which every
                // sum below would be saved and restored.
                for (std::size_t k = from; k < to; ++k) {
                    const double z = boxCoxZ(c, p.logY[k] - logM);
                    chunk[k - from] = z;
                    b.z[static_cast<std::size_t>(obs.idx[k] - 1)] = z;
                }
                for (std::size_t k = from; k < to; ++k) {
                    const double q = p.logY[k] - logM;
                    const double z = chunk[k - from];
                    const double zL = boxCoxZL(c, q, z);
                    const double wj = p.weight[k];
                    // The scores of M and S without their factors 1/M and 1/S, which the
                    // sums take once.
                    const double scoreL = z * zL + (1.0 - z * z) * q;
                    const double scoreM = z * c.perS + L * (z * z - 1.0);
                    const double scoreS = z * z - 1.0;
                    uL = uL + wj * scoreL;
                    uM = uM + wj * scoreM;
                    uS = uS + wj * scoreS;
                    logLik = logLik + wj * (L * q - logS - z * z / 2.0);
                    if (observe)
                        h.add(c, q, z, wj);
                }
            }
            const double wg = b.wg[g];
            b.zl[g] = uL / wg;
            b.zm[g] = uM * c.perM / wg;
            b.zs[g] = uS * c.perS / wg;
            if (observe) {
                const Information o = h.total(c);
                p.observed[g] = {o.ll / wg, o.mm / wg, o.ss / wg, o.lm / wg, o.ls / wg, o.ms / wg};
            }
            pos = end;
        }
        ll = logLik;
    }

    // The link factors, the expected information with the standard deviations of the
    // working values it gives (which size the smoothers' edfs and the standard errors),
    // and the step information with its standard deviations and the coupling ratios
    // (which size the scoring step). With `observe` false the step information is the
    // expected one.
    void information(bool observe)
    {
        if (ctl.ilink[1] == 1)
            std::ranges::copy(b.mg, flink(2).begin());
        if (ctl.ilink[2] == 1)
            std::ranges::copy(b.sg, flink(3).begin());
        // L is always fitted on its own scale: its link factor is 1.
        const auto f2 = flink(2), f3 = flink(3);
        const auto il = stepInfo(1), im = stepInfo(2), is = stepInfo(3);
        const auto sl = stepSd(1), sm = stepSd(2), ss = stepSd(3);
        for (std::size_t i = 0; i < ng; ++i) {
            const double L = b.lg[i], M = b.mg[i], S = b.sg[i];
            // The mean scores per unit weight on the response scale, before the link.
            const double uM = b.zm[i], uS = b.zs[i];
            b.zm[i] = b.zm[i] * f2[i];
            b.zs[i] = b.zs[i] * f3[i];
            // The expected information on the fitting scale: each entry times the link
            // factors of its two curves.
            const Information e = expectedInformation(L, M, S);
            const Information expected{
                .ll = e.ll, .mm = e.mm * f2[i] * f2[i], .ss = e.ss * f3[i] * f3[i],
                .lm = e.lm * f2[i], .ls = e.ls * f3[i], .ms = e.ms * f2[i] * f3[i],
            };
            b.eil[i] = expected.ll;
            b.eim[i] = expected.mm;
            b.eis[i] = expected.ss;
            b.sdl[i] = 1.0 / std::sqrt(b.eil[i] * b.wg[i]);
            b.sdm[i] = 1.0 / std::sqrt(b.eim[i] * b.wg[i]);
            b.sds[i] = 1.0 / std::sqrt(b.eis[i] * b.wg[i]);
            Information step = expected;
            if (observe) {
                // On the fitting scale: by the chain rule a log link multiplies each
                // entry by the curves' values and adds minus the score to the curve's own
                // second derivative.
                Information h = p.observed[i];
                if (ctl.ilink[1] == 1) {
                    h.mm = M * M * h.mm - M * uM;
                    h.lm = M * h.lm;
                    h.ms = M * h.ms;
                }
                if (ctl.ilink[2] == 1) {
                    h.ss = S * S * h.ss - S * uS;
                    h.ls = S * h.ls;
                    h.ms = S * h.ms;
                }
                step = stepInformation(expected, h,
                                       ctl.stepRules == StepRules::Careful ? CarefulStepCurvature
                                                                           : LeastStepCurvature);
            }
            il[i] = step.ll;
            im[i] = step.mm;
            is[i] = step.ss;
            sl[i] = 1.0 / std::sqrt(step.ll * b.wg[i]);
            sm[i] = 1.0 / std::sqrt(step.mm * b.wg[i]);
            ss[i] = 1.0 / std::sqrt(step.ss * b.wg[i]);
            b.rlm[i] = step.lm / step.ll;
            b.rml[i] = step.lm / step.mm;
            b.rls[i] = step.ls / step.ll;
            b.rsl[i] = step.ls / step.ss;
            b.rms[i] = step.ms / step.mm;
            b.rsm[i] = step.ms / step.ss;
        }
    }

    // M and S onto their fitting scale and back.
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

    // Each curve's current value plus its scoring step, with the other two curves
    // moved onto its side of the coupled equations (the coupling ratios of the
    // information the step is sized by).
    void workingValues()
    {
        const auto il = stepInfo(1), im = stepInfo(2), is = stepInfo(3);
        for (std::size_t i = 0; i < ng; ++i) {
            b.zl[i] = b.zl[i] / il[i] + (b.rls[i] * b.sg[i] + b.rlm[i] * b.mg[i]) + b.lg[i];
            b.zm[i] = (b.rml[i] * b.lg[i] + b.zm[i] / im[i]) + b.sg[i] * b.rms[i] + b.mg[i];
            b.zs[i] = (b.zs[i] / is[i] + b.rsl[i] * b.lg[i]) + b.rsm[i] * b.mg[i] + b.sg[i];
        }
    }

    // The values curve k's smooth takes: its working values with the other two curves,
    // as they stand, moved back across the coupled equations (into yl, ym or ys).
    void otherCurvesMoved(std::size_t k)
    {
        if (k == 0) {
            for (std::size_t i = 0; i < ng; ++i)
                p.yl[i] = b.zl[i] - b.rlm[i] * b.mg[i] - b.rls[i] * b.sg[i];
        } else if (k == 1) {
            for (std::size_t i = 0; i < ng; ++i)
                p.ym[i] = b.zm[i] - b.rml[i] * b.lg[i] - b.sg[i] * b.rms[i];
        } else {
            for (std::size_t i = 0; i < ng; ++i)
                p.ys[i] = b.zs[i] - b.rsl[i] * b.lg[i] - b.rsm[i] * b.mg[i];
        }
    }

    // Gauss-Seidel backfitting of L, M and S until the change of S per unit of mean
    // weight settles, then one more pass that also yields the penalties. False when the
    // change of S diverges (log links only).
    bool backfit()
    {
        for (std::size_t k = 0; k < 3; ++k)
            straight[k] = isLine(k);
        if (logLink)
            keepSweep();
        std::int32_t LAST = 0;
        int IFLAG = -1;
        for (std::int32_t JTN = 1; JTN <= ctl.innerLimit; ++JTN) {
            if (LAST == 1 || JTN == ctl.innerLimit)
                LAST = 1;
            if (LAST == 1)
                IFLAG = 0;
            otherCurvesMoved(0);
            CSPL(b.xg, p.yl, stepSd(1), b.lg, AW[0], PEN[0], TR[0], EDFT[0], IFLAG, LAST, b.c, b.wk,
                 d2(1), se(1), &p.plans[0]);
            otherCurvesMoved(1);
            CSPL(b.xg, p.ym, stepSd(2), b.mg, AW[1], PEN[1], TR[1], EDFT[1], IFLAG, LAST, b.c, b.wk,
                 d2(2), se(2), &p.plans[1]);
            otherCurvesMoved(2);
            CSPL(b.xg, p.ys, stepSd(3), b.tg, AW[2], PEN[2], TR[2], EDFT[2], IFLAG, LAST, b.c, b.wk,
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
                // from which the outer step is halved back toward its start.
                takeSweep();
                toResponseScale();
                return false;
            }
            if (logLink)
                keepSweep();
            if (LAST == 1)
                break;
            LAST = DS < dsTol ? 1 : 0;
        }
        return true;
    }

    // Is curve k a straight line (of the age scale in use, on its fitting scale) to
    // rounding?
    bool onItsLine(std::size_t k)
    {
        ToFittingScale(curves()[k], onLogScale(k), p.trialFit);
        return IsStraightLine(b.xg, p.trialFit, b.wg);
    }

    // Keeps the three curves, as they stand on their fitting scale, and their second
    // derivatives; takeSweep puts them back.
    void keepSweep()
    {
        for (std::size_t k = 0; k < 3; ++k) {
            std::ranges::copy(curves()[k], column(std::span<double>(p.sweep), ng, k + 1).begin());
            std::ranges::copy(d2(k + 1), column(std::span<double>(p.sweepD2), ng, k + 1).begin());
        }
    }
    void takeSweep()
    {
        for (std::size_t k = 0; k < 3; ++k) {
            std::ranges::copy(column(std::span<const double>(p.sweep), ng, k + 1), curves()[k].begin());
            std::ranges::copy(column(std::span<const double>(p.sweepD2), ng, k + 1), d2(k + 1).begin());
        }
    }

    // The penalty of each spline from its second derivatives, for curves that a
    // backfitting cycle without the last pass (which alone gives the penalties) made.
    void penaltiesFromCurves()
    {
        for (std::size_t k = 0; k < 3; ++k)
            PEN[k] = isSpline(k) ? roughness(b.xg, d2(k + 1)) * awStep[k] : 0.0;
    }

    // Keeps the curves as they stand at the start of an outer step, on their fitting
    // scale, with their second derivatives, log-likelihood and roughness, so that the
    // step can be judged against its start and halved back toward it.
    void keepStepStart()
    {
        startInModel = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto curve = curves()[k];
            const auto from = column(std::span<double>(p.stepFrom), ng, k + 1);
            ToFittingScale(curve, onLogScale(k), from);
            const auto fromD2 = column(std::span<double>(p.stepFromD2), ng, k + 1);
            startRoughness[k] = 0.0;
            if (EDFT[k] >= 1.0 && EDFT[k] < 2.0 &&
                std::ranges::any_of(curve, [&](double v) { return v != curve[0]; }))
                startInModel = false;
            fromStraight[k] = straight[k];
            if (isLine(k) && !straight[k])
                startInModel = false;
            if (isLine(k) || !isSpline(k)) {
                std::ranges::fill(fromD2, 0.0);
            } else {
                // A curve that a smooth on these knots made (or halved between two) has
                // its second derivatives already; other curves (starting curves, or a
                // curve on a scale just stretched) are the natural cubic spline through
                // their values, which is the curve itself where a smooth made it.
                if (smoothedOnKnots)
                    std::ranges::copy(d2(k + 1), fromD2.begin());
                else {
                    CSMSPL(b.xg, from, b.wg, 0.0, b.wk, b.c, -1);
                    std::ranges::copy(column(b.c, ng, 3), fromD2.begin());
                }
                startRoughness[k] = roughness(b.xg, fromD2);
            }
        }
        startLl = ll;
    }

    // Moves the curves along the last outer step to `share` of it, measured from the
    // step's start: each fitted curve and its second derivatives go to start + share *
    // (end - start) on the fitting scale, and the penalty of each spline follows its
    // moved curve. A share of one half halves the step; a share above 1 goes on past its
    // end. A line or constant moved so stays one.
    void moveAlongStep(double share)
    {
        for (std::size_t k = 0; k < 3; ++k) {
            if (isHeld(k))
                continue;
            const auto curve = curves()[k];
            const auto from = column(std::span<double>(p.stepFrom), ng, k + 1);
            const auto fromD2 = column(std::span<double>(p.stepFromD2), ng, k + 1);
            const auto second = d2(k + 1);
            for (std::size_t i = 0; i < ng; ++i) {
                const double end = onLogScale(k) ? std::log(curve[i]) : curve[i];
                const double moved = from[i] + share * (end - from[i]);
                curve[i] = onLogScale(k) ? std::exp(moved) : moved;
                second[i] = fromD2[i] + share * (second[i] - fromD2[i]);
            }
            if (isSpline(k))
                PEN[k] = roughness(b.xg, second) * awStep[k];
            straight[k] = straight[k] && fromStraight[k];
        }
    }
    void halveStep() { moveAlongStep(0.5); }

    // Takes the last whole step on past its end (see ITER): first to `share` of its
    // length, then to the top of the parabola through the penalised log-likelihoods at
    // its start (startPll), its end and there, when that lies elsewhere past the end.
    // True when either raised the penalised log-likelihood above the end's; the curves
    // then stand at the better of the two with their scores, and otherwise at the end as
    // before.
    bool extendStep(double share, double startPll, IterationReport& report)
    {
        const double endPll = PLL;
        const std::array<double, 3> endPen = PEN;
        const std::array<bool, 3> endStraight = straight;
        for (std::size_t k = 0; k < 3; ++k) {
            std::ranges::copy(curves()[k], column(std::span<double>(p.stepEnd), ng, k + 1).begin());
            std::ranges::copy(d2(k + 1), column(std::span<double>(p.stepEndD2), ng, k + 1).begin());
        }
        const auto backToEnd = [&] {
            for (std::size_t k = 0; k < 3; ++k) {
                std::ranges::copy(column(std::span<const double>(p.stepEnd), ng, k + 1), curves()[k].begin());
                std::ranges::copy(column(std::span<const double>(p.stepEndD2), ng, k + 1), d2(k + 1).begin());
            }
            PEN = endPen;
            straight = endStraight;
        };
        constexpr double NoNumber = -std::numeric_limits<double>::infinity();
        double movedTo = 1.0, scoredAt = 1.0;  // where the curves stand, and their scores
        const auto likelihoodAt = [&](double t) {
            backToEnd();
            moveAlongStep(t);
            movedTo = t;
            if (!curvesPositive() || !stepTrusted())
                return NoNumber;
            scores();
            scoredAt = t;
            const double v = penalisedLikelihood();
            return std::isfinite(v) ? v : NoNumber;
        };
        double best = endPll, bestAt = 1.0;
        const double first = likelihoodAt(share);
        if (first > best) {
            best = first;
            bestAt = share;
        }
        if (first > NoNumber) {
            // f(t) = startPll + slope t + curve t^2 through the three.
            const double curve = ((first - startPll) - (endPll - startPll) * share) / (share * share - share);
            const double slope = (endPll - startPll) - curve;
            const double top = curve < 0.0 ? -slope / (2.0 * curve) : NoNumber;
            if (top > 1.0 && top <= MostStepExtension && std::abs(top - share) > 0.1 * share) {
                const double there = likelihoodAt(top);
                if (there > best) {
                    best = there;
                    bestAt = top;
                }
            }
        }
        if (movedTo != bestAt) {
            backToEnd();
            if (bestAt != 1.0)
                moveAlongStep(bestAt);
        }
        if (scoredAt != bestAt)
            scores();
        PLL = penalisedLikelihood();
        if (bestAt == 1.0)
            return false;
        ++report.extensions;
        return true;
    }

    // Halves the last outer step back toward its start while `worse` holds, at most
    // MaxStepHalvings times, with the scores and penalised log-likelihood of the step
    // as it then stands. True when a halving was made.
    template <class Worse>
    bool halveWhile(Worse worse, IterationReport& report)
    {
        bool halved = false;
        for (int h = 0; h < MaxStepHalvings && worse(); ++h) {
            halveStep();
            scores();
            PLL = penalisedLikelihood();
            ++report.halvings;
            halved = true;
        }
        return halved;
    }

    // Is the step, as it stands, worse than its start: its penalised log-likelihood no
    // number or, where the start can be compared with (`comparable`, its penalised
    // log-likelihood `from`), below the start's?
    bool worseThanStart(bool comparable, double from) const
    {
        return !std::isfinite(PLL) || (comparable && PLL < from);
    }

    // Has a step from curves that cannot be compared with (starting curves) run away:
    // its log-likelihood fallen by more than RunawayFallPerWeight per unit of weight? A
    // first step from starting curves lowers the log-likelihood as it smooths them, but
    // by less than that unless its backfitting diverged.
    bool ranAwayFromStart() const { return startLl - ll > RunawayFallPerWeight * totalWeight; }

    // Curve k's search has moved its alpha from `from`, where its edf at the curves as
    // they stand is edfFrom, toward `aim`. Since the last search of the curve, its alpha
    // moved and the curves followed; the slope of ln(edf - 2) against ln(alpha) over that
    // round is the one that counts when the curves follow the new alpha too. Where it is
    // steeper than the smoother's own slope at these curves, the curves following the last
    // alpha carried the edf further the same way: left alone, the alpha and the curves
    // overshoot each other in turn and, with long steps along a ridge of the likelihood,
    // chase each other round it for ever. The alpha is then moved along the round's slope
    // instead, a shorter move the same way, and the two settle together.
    void shortenOvershoot(std::size_t k, double from, double edfFrom, double aim, IterationReport& report)
    {
        if (!(edfFrom > 2.0))
            return;
        const double logFrom = std::log(from), logEdf = std::log(edfFrom - 2.0);
        if (searched[k] && logFrom != searchFromLogAlpha[k]) {
            const double round = (logEdf - searchFromLogEdf[k]) / (logFrom - searchFromLogAlpha[k]);
            const double wanted = std::log(aim - 2.0) - logEdf;
            const double moved = std::log(AW[k]) - logFrom;
            if (moved != 0.0 && round < 0.0 && std::isfinite(round) && std::abs(round) > std::abs(wanted / moved)) {
                AW[k] = std::exp(logFrom + wanted / round);
                edfOfStep[k] = edfAt(k, AW[k]);
                ++report.shortened;
            }
        }
        searchFromLogAlpha[k] = logFrom;
        searchFromLogEdf[k] = logEdf;
        searched[k] = true;
    }

    // Do the edfs of the step just made meet their targets within tol?
    bool targetsMet(double tol) const
    {
        for (std::size_t k = 0; k < 3; ++k)
            if (isSpline(k) && !(std::abs(EDFT[k] - edfOfStep[k]) < tol))
                return false;
        return true;
    }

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

    // How far the last step moved the fitted distribution: the mean over the ages, by
    // weight, of the largest relative change of the median and of the centiles two
    // standard deviations either side (of the curves themselves where such a centile
    // does not exist at the step's start or end). L and S that trade against each other
    // along a ridge of the likelihood move these little; the fit users see is these.
    double largestMove() const
    {
        double move = 0.0;
        for (std::size_t i = 0; i < ng; ++i) {
            const double L0 = from(0, i), M0 = from(1, i), S0 = from(2, i);
            const double L1 = b.lg[i], M1 = b.mg[i], S1 = b.sg[i];
            double largest = std::abs(std::log(M1 / M0));
            for (const double z : {-CentileZ, CentileZ}) {
                const double c0 = logCentile(L0, M0, S0, z);
                const double c1 = logCentile(L1, M1, S1, z);
                const double change = std::isfinite(c0) && std::isfinite(c1)
                                          ? std::abs(c1 - c0)
                                          : std::max(std::abs(std::log(S1 / S0)), std::abs(L1 - L0));
                if (!(change <= largest))
                    largest = change;
            }
            move = move + largest * b.wg[i];
        }
        return move / totalWeight;
    }

    // The edf of curve k's smoother with smoothing parameter alpha under the expected
    // information of the current step (the trace does not depend on the values).
    double edfAt(std::size_t k, double alpha)
    {
        const std::array<std::span<double>, 3> sd{b.sdl, b.sdm, b.sds};
        if (alpha > 0.0)
            return splineEdf(b.xg, sd[k], alpha, b.wk, b.c, p.unreadLeverages);
        const std::array<std::span<double>, 3> working{b.zl, b.zm, b.zs};
        double penalty = 0.0;
        double trace = 0.0;
        CSPL(b.xg, working[k], sd[k], p.trialFit, alpha, penalty, trace, EDFT[k], -1, 1, b.c, b.wk,
             p.trialD2, p.unreadLeverages);
        return trace;
    }

    // The smoothing parameters of the step about to be made. With ialpha 0 each
    // spline's parameter is searched for anew when its edf under this step's expected
    // information has left the edf tolerance of the target, or, when `closely`, a tenth
    // of it: while the curves move far, the parameters are held unless their edfs drift
    // far, so that the steps climb one penalised likelihood; near the maximum they are
    // set closely and the curves settle under them. Sets edfOfStep and EDFOK (the
    // targets met to the edf tolerance); alpha follows AW.
    void matchEdfs(std::span<double, 3> alpha, bool closely, IterationReport& report)
    {
        const double drift = (closely ? EdfDriftShare : 1.0) * ctl.edfTol;
        for (std::size_t k = 0; k < 3; ++k) {
            if (!isSpline(k)) {
                edfOfStep[k] = isLine(k) ? LinearEdf : isHeld(k) ? 0.0 : 1.0;
                continue;
            }
            double e = edfAt(k, AW[k]);
            if (ctl.ialpha == 0 && !(std::abs(e - EDFT[k]) < drift)) {
                // The edf of a spline lies between 2 (the line) and the number of its knots
                // (interpolation), neither of which it reaches: a target at either end is
                // aimed at just inside it.
                const double inside = EdgeShare * ctl.edfTol;
                const double aim = std::clamp(EDFT[k], 2.0 + inside, static_cast<double>(ng) - inside);
                const double from = AW[k], edfFrom = e;
                // An edf that has drifted a little is usually brought back by one step
                // along the slope of ln(edf - 2) against ln(alpha) the last search found.
                bool found = false;
                if (closely && e > 2.0 && std::abs(e - aim) < ctl.edfTol) {
                    const double trial = AW[k] * std::exp((std::log(aim - 2.0) - std::log(e - 2.0)) / edfSlope[k]);
                    const double te = edfAt(k, trial);
                    if (std::abs(te - aim) < EdfDriftShare * ctl.edfTol) {
                        AW[k] = trial;
                        e = te;
                        found = true;
                    }
                }
                if (!found) {
                    EdfSearch search([&](double a) { return edfAt(k, a); });
                    AW[k] = search.find(AW[k], aim, (closely ? EdfAimShare : 0.5 * EdfDriftShare) * ctl.edfTol,
                                        edfSlope[k], e);
                    e = search.edfSmoothedAt(AW[k]);
                    if (!std::isfinite(e))
                        e = edfAt(k, AW[k]);
                    ++report.searches;
                }
                edfOfStep[k] = e;
                shortenOvershoot(k, from, edfFrom, aim, report);
                continue;
            }
            edfOfStep[k] = e;
        }
        EDFOK = ctl.ialpha == 1 || targetsMet(ctl.edfTol);
        if (ctl.ialpha == 0)
            std::ranges::copy(AW, alpha.begin());
    }

    bool resultsFinite(std::span<const double, 6> result) const
    {
        return allFinite(b.lg) && allFinite(b.mg) && allFinite(b.sg) && allFinite(b.z) &&
               allFinite(result.first(5));
    }

    // The last pass of a finished fit: the smooths of each curve's working values under
    // the expected information at the curves as they stand, for the edfs, the
    // leverages of the standard errors and the working values of a constant curve's
    // variance. The curves and their second derivatives are left as they are.
    void measure()
    {
        information(false);
        toFittingScale();
        workingValues();
        double penalty = 0.0;
        const std::array<std::span<double>, 3> sd{b.sdl, b.sdm, b.sds};
        const std::array<std::vector<double>*, 3> working{&p.yl, &p.ym, &p.ys};
        for (std::size_t k = 0; k < 3; ++k)
            otherCurvesMoved(k);
        for (std::size_t k = 0; k < 3; ++k) {
            if (isHeld(k)) {
                TR[k] = 0.0;
                continue;
            }
            CSPL(b.xg, *working[k], sd[k], p.trialFit, AW[k], penalty, TR[k], EDFT[k], 0, 1, b.c, b.wk,
                 p.trialD2, se(k + 1));
        }
        toResponseScale();
    }

    // The standard errors of a finished fit, from the measuring pass.
    void precision()
    {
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
            VAR(n, TR[k], EDFT[k], AW[k], obs.ncnt, curves()[k], working[k], sd[k], b.wg, se(k + 1),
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
                    s[i] = s[i] * curves()[k][i];
            }
    }
};

}  // namespace

void ITER(const Observations& obs, const WorkBlocks& b, std::span<double, 3> edf,
          std::span<double, 3> alpha, std::span<double, 6> result, std::int32_t& ifault,
          const IterationControls& ctl, PrivateArrays& p, MonitorRecord& record,
          IterationReport& report)
{
    const bool logLink = ctl.ilink[1] == 1 || ctl.ilink[2] == 1;
    Iteration it{obs, b, ctl, p, b.xg.size(), logLink};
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
    const double meanWeight = it.totalWeight / static_cast<double>(obs.y.size());
    it.pllTol = ctl.outerTol * meanWeight;
    it.dsTol = ctl.innerTol * meanWeight;
    report = IterationReport{};
    report.pll.reserve(static_cast<std::size_t>(std::max(ctl.outerLimit, 0)) + 1);

    // A step that no halving mends ends the attempt: run away where its likelihood is
    // no number, frozen where it is one.
    const auto cannotClimb = [&] {
        ifault = 999;
        report.diverged = true;
        report.frozen = std::isfinite(it.PLL);
    };

    // The log-likelihood that RESULT(1) carries, with its proper sign.
    double llReported = 0.0;
    std::int32_t ITN = 1;
    bool converged = false;
    // The gain of the penalised log-likelihood of the last whole step judged; 0 after
    // any other step, and after a step taken on past its end.
    double lastGain = 0.0;
    // Each pass judges the step the pass before made (the last one after the outer
    // limit), then makes the next.
    for (ITN = 1; ITN <= ctl.outerLimit + 1; ++ITN) {
        const bool judged = it.stepMade;
        bool whole = !it.stepCut;
        // A step that took M or S at some age beyond a tenfold change from the step's
        // start (or to 0 or below) is halved back toward that start.
        if (judged && !it.stepTrusted())
            whole = !it.halveWhile([&] { return !it.stepTrusted(); }, report) && whole;
        if (!it.curvesPositive()) {
            ifault = 16;
            record = failureRecord(edf, ITN);
            break;
        }
        it.scores();
        it.PLL = it.penalisedLikelihood();
        // A step is judged against its start under the smoothing parameters it was made
        // with; one whose likelihood is no number is halved back toward its start
        // whatever the start.
        const bool comparable = judged && it.startInModel;
        const double from = comparable ? it.stepStartLikelihood() : 0.0;
        // A step that lowered it by less than the tolerance changed nothing, and stands.
        const auto worse = [&] { return it.worseThanStart(comparable, from); };
        if (judged && (!std::isfinite(it.PLL) || (comparable && from - it.PLL >= it.pllTol))) {
            it.halveWhile(worse, report);
            whole = false;
            if (worse()) {
                // No halving raised it: the fit cannot move from here.
                cannotClimb();
                break;
            }
        }
        report.pll.push_back(it.PLL);
        // While the edfs do not meet their targets the log-likelihood is stored negated.
        result[0] = it.EDFOK ? it.ll : -it.ll;
        result[1] = it.PEN[0];
        result[2] = it.PEN[1];
        result[3] = it.PEN[2];
        result[4] = it.PLL;
        llReported = it.ll;

        // Settled: a whole step that changed neither the penalised log-likelihood nor
        // the curves. Converged when its smoothing parameters meet the targets closely
        // (or were given); otherwise they are set closely for the next step.
        const double move = comparable && whole ? it.largestMove() : std::numeric_limits<double>::infinity();
        const bool settled = comparable && whole && std::abs(it.PLL - from) < it.pllTol && move < ctl.innerTol;
        const bool closeEnough = ctl.ialpha == 1 || it.targetsMet(EdfDriftShare * ctl.edfTol);
        if (settled && it.STRDONE && closeEnough) {
            converged = true;
            break;
        }
        // Near the maximum (a whole step that moved the distribution by less than
        // NearMoves times the backfitting tolerance), and once settled, the smoothing
        // parameters are set closely to the targets for the next step.
        const bool setClosely = settled || move < NearMoves * ctl.innerTol;
        if (ITN > ctl.outerLimit)
            break;
        // A whole step that gained a steady share of the one before it creeps along a
        // flat direction: it is taken on past its end.
        double gain = comparable && whole ? it.PLL - from : 0.0;
        if (ctl.stepRules == StepRules::Long && gain > 0.0 && lastGain > 0.0 && it.STRDONE) {
            const double ratio = gain / lastGain;
            if (ratio >= CreepingGainRatio && ratio < 1.0) {
                const double share = std::min(1.0 / (1.0 - std::sqrt(ratio)), MostStepExtension);
                if (it.extendStep(share, from, report))
                    gain = 0.0;  // the next step starts a new run of gains
            }
        }
        lastGain = gain;
        if (judged)
            report.largestStepChange = std::max(report.largestStepChange, it.largestChangeOfStep());
        if (!it.STRDONE && it.NSET > 1) {
            // The stretched scale follows the median as it stands now; the edf matching
            // starts again on it.
            if (!STRCH(b.xg, b.xt, b.mg, it.XIC, ctl.power, ctl.offset)) {
                ifault = 999;
                break;
            }
            it.STRDONE = true;
            result[5] = it.XIC;
            it.NSET = 0;
            it.smoothedOnKnots = false;
        }

        it.keepStepStart();
        it.stepMade = true;
        it.stepCut = false;
        it.information(ctl.observedInformation);
        it.toFittingScale();
        it.workingValues();
        it.matchEdfs(alpha, setClosely, report);
        it.awStep = it.AW;
        const bool backfitted = it.backfit();
        it.smoothedOnKnots = true;
        if (!backfitted) {
            // The backfitting's change of S grew: the step stands where the cycle before
            // the growth left it. The next pass judges it as any other step, but as one
            // cut short.
            it.penaltiesFromCurves();
            it.scores();
            it.PLL = it.penalisedLikelihood();
            // It is halved back toward its start while its likelihood is no number, or
            // is worse than the start's when the start can be compared with (otherwise
            // while it has run away from its start, see ranAwayFromStart); a step
            // halved all the way back that is still worse leaves the fit where it was, to
            // make the same step again: it cannot move.
            const bool comparableNow = it.startInModel;
            const double fromNow = comparableNow ? it.stepStartLikelihood() : 0.0;
            const auto worseNow = [&] {
                return it.worseThanStart(comparableNow, fromNow) || (!comparableNow && it.ranAwayFromStart());
            };
            it.halveWhile(worseNow, report);
            if (worseNow()) {
                cannotClimb();
                break;
            }
            it.stepCut = true;
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k)
            if (it.isSpline(k))
                it.TR[k] = it.edfOfStep[k];
        std::ranges::copy(it.TR, edf.begin());
        if (it.EDFOK)
            ++it.NSET;
        it.toResponseScale();
    }
    const bool finished = ifault == 0;
    if (finished && !converged) {
        ifault = 4;
        ITN = ctl.outerLimit + 1;
    }

    if (finished) {
        if (!it.resultsFinite(result)) {
            ifault = 999;
            report.diverged = true;
        } else {
            it.measure();
            std::ranges::copy(it.TR, edf.begin());
            it.precision();
            // A fit that converged when the pass after the limit judged its last step
            // made no more steps than the limit allows: its record says so, so that the
            // cycles never tell a converged fit from one that ran out of them.
            const std::int32_t cycles = converged ? std::min(ITN, ctl.outerLimit) : ITN;
            record = fitRecord(edf, -2.0 * (result[4] + ctl.logLikConst), cycles,
                               -2.0 * (llReported + ctl.logLikConst));
        }
    }

    USTRCH(b.xg, b.xt, result[5]);
    result[5] = it.XIC;
}

}  // namespace splinelik
