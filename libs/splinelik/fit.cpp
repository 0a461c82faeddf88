#include "fit.h"

#include "agescale.h"
#include "iteration.h"
#include "monitor.h"
#include "smoother.h"
#include "startcurves.h"

#include <lms/worklayout.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace splinelik {

WorkBlocks carveWork(std::span<double> work, std::size_t n, std::size_t ng)
{
    const auto block = [&](std::int32_t b, std::size_t columns = 1) {
        return work.subspan(n + static_cast<std::size_t>(b) * ng, columns * ng);
    };
    return WorkBlocks{
        .z = work.first(n),
        .xg = block(work::XG), .tg = block(work::TG), .lg = block(work::LG),
        .mg = block(work::MG), .sg = block(work::SG), .xt = block(work::XT),
        .zl = block(work::ZL), .zm = block(work::ZM), .zs = block(work::ZS),
        .eil = block(work::EIL), .eim = block(work::EIM), .eis = block(work::EIS),
        .sdl = block(work::SDL), .sdm = block(work::SDM), .sds = block(work::SDS),
        .rml = block(work::RML), .rlm = block(work::RLM), .rls = block(work::RLS),
        .rsl = block(work::RSL), .rms = block(work::RMS), .rsm = block(work::RSM),
        .c = block(work::C, 4), .wk = block(work::WK, 7),
        .wg = block(work::WG),
        .d2 = block(work::D2, 3), .se = block(work::SE, 3),
        .all = work.first(n + static_cast<std::size_t>(work::BlockCount) * ng),
    };
}

namespace {

// When the neighbour of a straight-line model fails from the usual starting curves, it
// is fitted once more with the smoothing parameters of its line curves this many times
// larger: their starting curves are then straight lines too, and S is built about a
// straight M, a start from which such models converge where the curved start takes M
// or S below zero.
constexpr double StiffStartFactor = 1e6;

// Outcomes from best to worst: converged, not converged, M or S non-positive, failed.
int outcomeRank(std::int32_t status)
{
    switch (status) {
    case 0:
        return 0;
    case 4:
        return 1;
    case 16:
        return 2;
    default:
        return 3;
    }
}

double weightedMean(std::span<const double> v, std::span<const double> w)
{
    double sum = 0.0, weight = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        sum = sum + w[i] * v[i];
        weight = weight + w[i];
    }
    return sum / weight;
}

// Is the curve, on its fitting scale (its logarithm when logScale), the weighted
// least-squares line of its values against x, to rounding?
bool straightLine(std::span<const double> x, std::span<const double> curve, std::span<const double> w,
                  bool logScale)
{
    std::vector<double> v(curve.size());
    double largest = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = logScale ? std::log(curve[i]) : curve[i];
        largest = std::max(largest, std::abs(v[i]));
    }
    const StraightLine line = weightedLine(x, v, [&](std::size_t i) { return w[i]; });
    constexpr double Rounding = 1e-9;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!(std::abs(v[i] - line.at(x[i])) <= Rounding * largest))
            return false;
    return true;
}

// Everything an attempt leaves behind, kept while a retry runs so that a retry that
// does no better can be undone.
struct AttemptOutcome {
    std::vector<double> work;
    std::array<double, 3> edf{}, alpha{};
    std::array<double, 6> result{};
    double startPower = 0.0, xilast = 0.0;
    std::int32_t istart = 0, ifault = 0;
    MonitorRecord record;
    std::string hat;
    IterationReport report;
};

}  // namespace

void LOOPP(const Observations& obs, const WorkBlocks& blocks, const FitArguments& a)
{
    // Everything that can fail for want of memory or of a writable folder is settled
    // before the work array changes.
    PrivateArrays p(blocks.xg.size());
    // An emptied "monitor" from the start, so that a call that ends without a record
    // never leaves an earlier fit's record to be read as its own.
    std::ofstream monitor("monitor", std::ios::binary | std::ios::trunc);
    if (!monitor) {
        a.ifault = 999;
        return;
    }
    // "hat.txt" is diagnostics only; a folder that refuses it does not fail the fit.
    // Its records are gathered apart and written for the attempt whose result stands.
    std::ofstream hat("hat.txt", std::ios::binary | std::ios::trunc);
    std::ostringstream hatText;

    a.result[5] = a.xi;
    a.ifault = a.itlim[2];

    // A curve with target edf 0 is held at its given value for the whole call,
    // whatever the starting curves or the retry build.
    const std::array<double, 3> given{a.start[0], a.start[1], a.start[2]};
    const std::array<std::span<double>, 3> curves{blocks.lg, blocks.mg, blocks.sg};
    std::array<bool, 3> held{};
    const auto applyHeld = [&] {
        for (std::size_t k = 0; k < 3; ++k)
            if (held[k])
                std::ranges::fill(curves[k], given[k]);
    };
    for (std::size_t k = 0; k < 3; ++k)
        held[k] = a.edf[k] == 0.0;
    applyHeld();

    const auto n = obs.y.size();
    double logLikConst = -(static_cast<double>(n) / 2.0) * std::log(TwoPi);
    double sumLog = 0.0;
    for (const double y : obs.y) {
        const double logY = std::log(y);
        logLikConst = logLikConst - logY;
        sumLog = sumLog + logY;
    }
    // The starting curves weigh the measurements in their decimal unit, so that a
    // change of unit by a power of ten changes nothing in the fit but the scale of M.
    const double unit = decimalUnit(sumLog / static_cast<double>(n));

    IterationControls ctl{
        .innerLimit = a.itlim[0], .outerLimit = a.itlim[1],
        .innerTol = a.tol[1], .outerTol = a.tol[2], .edfTol = a.tol[3],
        .ialpha = a.ialpha, .ilink = {a.ilink[0], a.ilink[1], a.ilink[2]},
        .power = a.power, .offset = a.offset, .logLikConst = logLikConst,
    };
    MonitorRecord record;
    IterationReport report;
    double startPower = given[0];
    // A retry fits the model that was asked for: from the caller's targets and, while
    // they are matched, from the caller's smoothing parameters (those of the model the
    // road below is fitting).
    std::array<double, 3> targets{};
    std::array<double, 3> alphaGiven{};
    const auto restartFromTheModelAskedFor = [&] {
        a.istart = 1;
        std::ranges::copy(targets, a.edf.begin());
        if (a.ialpha == 0)
            std::ranges::copy(alphaGiven, a.alpha.begin());
    };
    const bool logLink = a.ilink[1] == 1 || a.ilink[2] == 1;
    ctl.halveSteps = a.halveSteps;
    // Curve k onto the weighted line (weights WG) of its values on its fitting scale, its
    // logarithm for an M or S under a log link; an M or S line that would leave the
    // positive values keeps the curve.
    const auto ontoLine = [&](std::size_t k) {
        const bool logScale = k > 0 && a.ilink[k] == 1;
        std::vector<double>& v = p.trialFit;
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = logScale ? std::log(curves[k][i]) : curves[k][i];
        const StraightLine line = weightedLine(blocks.xg, v, [&](std::size_t i) { return blocks.wg[i]; });
        bool positive = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = logScale ? std::exp(line.at(blocks.xg[i])) : line.at(blocks.xg[i]);
            positive = positive && (k == 0 || v[i] > 0.0) && std::isfinite(v[i]);
        }
        if (positive)
            std::ranges::copy(v, curves[k].begin());
    };
    // Under identity links a curve to be fitted as a straight line starts at the
    // weighted line of its starting curve, so that the first scoring step, which
    // plain Fisher scoring takes whole, does not have to straighten it as well. (Under
    // a log link the step control judges the first steps; there the start is left.)
    const auto startOnLines = [&] {
        if (blocks.xg.size() < 3 || a.ilink[1] == 1 || a.ilink[2] == 1)
            return;
        for (std::size_t k = 0; k < 3; ++k)
            if (IsLine(a.edf[k]))
                ontoLine(k);
    };
    // The attempt ended 999 because it ran away: a divergence test under a log link,
    // or a likelihood or result that is no number.
    const auto ranAway = [&] { return a.ifault == 999 && report.diverged; };
    int attempts = 0;
    std::array<double, 3> firstEdf{};
    // One attempt: new starting curves when asked, the power scale of age when it is
    // not built yet, the iteration. False when the age scale cannot be built.
    const auto attempt = [&](std::ostream& hatOut) {
        if (a.istart == 1) {
            a.istart = 0;
            INIT(obs, blocks, a.alpha, startPower, unit, p);
            applyHeld();
            startOnLines();
            // Step control judges each step against its start only when the start is
            // a curve set of the model: a curve to be fitted as a constant starts at
            // the weighted mean of its starting curve.
            if (ctl.stepControl)
                for (std::size_t k = 0; k < 3; ++k)
                    if (a.edf[k] >= 1.0 && a.edf[k] < 2.0)
                        std::ranges::fill(curves[k], weightedMean(curves[k], blocks.wg));
        }
        if (a.xi < 0.0 && a.xi != a.xilast) {
            if (!STRCH(blocks.xg, blocks.xt, {}, a.xi, a.power, a.offset)) {
                a.ifault = 999;
                return false;
            }
            a.xilast = a.xi;
            USTRCH(blocks.xg, blocks.xt, a.xi);
        }
        ITER(obs, blocks, a.edf, a.alpha, a.result, a.ifault, ctl, p, hatOut, record, report);
        if (++attempts == 1)
            std::ranges::copy(a.edf, firstEdf.begin());
        return true;
    };

    // The result standing, kept while something else is tried, and put back when that
    // does no better: work array, arguments, "monitor" and "hat.txt" alike. Empty when
    // there is no room to keep it (then nothing else is tried).
    const auto keepOutcome = [&]() -> std::optional<AttemptOutcome> {
        try {
            return AttemptOutcome{
                .work = {blocks.all.begin(), blocks.all.end()},
                .edf = {a.edf[0], a.edf[1], a.edf[2]},
                .alpha = {a.alpha[0], a.alpha[1], a.alpha[2]},
                .result = {a.result[0], a.result[1], a.result[2], a.result[3], a.result[4],
                           a.result[5]},
                .startPower = startPower, .xilast = a.xilast, .istart = a.istart, .ifault = a.ifault,
                .record = record, .hat = hatText.str(), .report = report,
            };
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    };
    const auto putBack = [&](const AttemptOutcome& kept) {
        std::ranges::copy(kept.work, blocks.all.begin());
        std::ranges::copy(kept.edf, a.edf.begin());
        std::ranges::copy(kept.alpha, a.alpha.begin());
        std::ranges::copy(kept.result, a.result.begin());
        startPower = kept.startPower;
        a.xilast = kept.xilast;
        a.istart = kept.istart;
        a.ifault = kept.ifault;
        record = kept.record;
        hatText.str(kept.hat);
        report = kept.report;
    };

    // A retry from new starting curves on the given starting power (or on the
    // log-normal start) whose result takes the place of the standing one only when it
    // is a better outcome; otherwise the standing one stays as it was. True when the
    // retry's result stands.
    const auto retryIfBetter = [&](double power) {
        std::optional<AttemptOutcome> standing = keepOutcome();
        if (!standing)
            return false;
        startPower = power;
        restartFromTheModelAskedFor();
        ctl.retryPending = false;
        record = MonitorRecord{};
        std::ostringstream retryHat;
        attempt(retryHat);
        if (outcomeRank(a.ifault) < outcomeRank(standing->ifault)) {
            report.plainStatus = standing->ifault;
            report.plainPll = std::move(standing->report.pll);
            hatText = std::move(retryHat);
            if (a.ifault == 16)
                a.istart = 1;
            return true;
        }
        putBack(*standing);
        return false;
    };

    // The whole road of one model from the arguments as they stand: the attempt, its
    // retry from the log-normal start, the retries with diverging steps halved and the
    // step-controlled retry of identity links. False when the age scale cannot be built.
    const auto road = [&] {
        std::ranges::copy(a.edf, targets.begin());
        std::ranges::copy(a.alpha, alphaGiven.begin());
        ctl.stepControl = false;
        ctl.dampDivergence = false;
        bool ageScaleBuilt = true;
        for (;;) {
            ctl.retryPending = startPower != 0.0;
            ageScaleBuilt = attempt(hatText);
            if (!ageScaleBuilt)
                break;
            // M or S turned non-positive, or the fit ran away (under a log link, or to a
            // likelihood that is no number): once more from new starting curves on the
            // log-normal start (L = 0), unless this was already that start.
            if (a.ifault != 16 && !ranAway())
                break;
            if (startPower == 0.0) {
                if (a.ifault == 16)
                    a.istart = 1;
                break;
            }
            startPower = 0.0;
            restartFromTheModelAskedFor();
        }

        // A fit that still ran away is tried again with each diverging step halved back
        // toward its start: from the given starting power, then from the log-normal
        // start. From here on every attempt halves its diverging steps.
        if (a.retryWithHalvedSteps && ageScaleBuilt && ranAway()) {
            ctl.dampDivergence = true;
            if (!retryIfBetter(given[0]) && given[0] != 0.0 && ranAway())
                retryIfBetter(0.0);
        }

        // Under identity links a fit that ended without converging, with M or S
        // non-positive, or with a likelihood that is no number, is tried once more with
        // the step control of the log links, from new starting curves on the caller's
        // starting power.
        const bool retryable = a.ifault == 4 || a.ifault == 16 || ranAway();
        if (a.retryWithStepControl && ageScaleBuilt && !logLink && retryable) {
            ctl.stepControl = true;
            if (retryIfBetter(given[0]))
                report.stepControlled = true;
        }
        return ageScaleBuilt;
    };

    // Is every curve of the model to be fitted as a straight line one now: achieved
    // edf 2 and, on its fitting scale, the weighted line of its values against the ages
    // or against the age scale in use?
    const auto linesStraight = [&](const std::array<double, 3>& model) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (!IsLine(model[k]))
                continue;
            if (a.edf[k] != LinearEdf)
                return false;
            const bool logScale = k > 0 && a.ilink[k] == 1;
            if (!straightLine(blocks.xg, curves[k], blocks.wg, logScale) &&
                !straightLine(blocks.xt, curves[k], blocks.wg, logScale))
                return false;
        }
        return true;
    };
    // The continuation of a model with straight-line curves (below): its neighbour, the
    // model with each line a spline of edf NearLineEdf, is fitted on its own road from
    // the call's entry. When that converges, or ends at the outer limit with its curves
    // whole, the model itself is fitted from the neighbour's curves four ways: from
    // those curves as they are and with each line curve moved onto its weighted line
    // (a start that step control can judge), each by plain scoring and with the step
    // control of the retries (of the log links under identity links, with diverging
    // steps halved under a log link). The best of these whose lines are straight lines
    // stands: converged before ended at the outer limit, then the higher penalised
    // log-likelihood. True when it takes the place of the standing result.
    const auto continueFromNearLine = [&](const AttemptOutcome& entry, const std::array<double, 3>& model) {
        std::optional<AttemptOutcome> standing = keepOutcome();
        if (!standing)
            return false;
        putBack(entry);
        for (std::size_t k = 0; k < 3; ++k)
            if (IsLine(model[k]))
                a.edf[k] = NearLineEdf;
        std::optional<AttemptOutcome> neighbour;
        if (road() && (a.ifault == 0 || a.ifault == 4))
            neighbour = keepOutcome();
        // A neighbour that failed from curved starting curves: once more from straight ones.
        if (!neighbour) {
            putBack(entry);
            for (std::size_t k = 0; k < 3; ++k)
                if (IsLine(model[k])) {
                    a.edf[k] = NearLineEdf;
                    a.alpha[k] = a.alpha[k] * StiffStartFactor;
                }
            if (road() && (a.ifault == 0 || a.ifault == 4))
                neighbour = keepOutcome();
        }
        struct Way {
            bool fromLines, controlled;
        };
        constexpr std::array<Way, 4> ways{{{false, false}, {false, true}, {true, false}, {true, true}}};
        std::optional<AttemptOutcome> best;
        for (const Way way : ways) {
            if (!neighbour)
                break;
            putBack(*neighbour);
            std::ranges::copy(model, a.edf.begin());
            if (way.fromLines)
                for (std::size_t k = 0; k < 3; ++k)
                    if (IsLine(model[k]))
                        ontoLine(k);
            a.istart = 0;
            ctl.stepControl = way.controlled && !logLink;
            ctl.dampDivergence = way.controlled && logLink;
            ctl.retryPending = false;
            record = MonitorRecord{};
            hatText.str("");
            attempt(hatText);
            const bool sound = (a.ifault == 0 || a.ifault == 4) && linesStraight(model);
            const bool better = !best || outcomeRank(a.ifault) < outcomeRank(best->ifault) ||
                                (a.ifault == best->ifault && a.result[4] > best->result[4]);
            if (sound && better) {
                best.reset();
                best = keepOutcome();
            }
        }
        if (best && outcomeRank(best->ifault) < outcomeRank(standing->ifault)) {
            putBack(*best);
            return true;
        }
        putBack(*standing);
        return false;
    };

    // A model with straight-line curves is kept as it came in, for the continuation
    // below.
    const std::array<double, 3> asked{a.edf[0], a.edf[1], a.edf[2]};
    const bool anyLine = blocks.xg.size() >= 3 && std::ranges::any_of(asked, IsLine);
    std::optional<AttemptOutcome> entry;
    if (anyLine && a.continueFromNearLine)
        entry = keepOutcome();

    const bool ageScaleBuilt = road();

    // A model with straight-line curves that did not converge on its road is continued
    // from the fit of its neighbour, the same model with each straight line a spline
    // of edf NearLineEdf. Through curved data the straight-line model fits slowly
    // (its scoring steps overshoot and are halved cycle after cycle, as its
    // neighbour's do) and from starting curves far from its solution it can creep to
    // the outer limit or run away where the neighbour happens to finish; from the
    // neighbour's curves (the same smoothing parameters for the other curves) it
    // starts beside its solution. The continuation's result is kept only when it
    // converges or ends at the outer limit with every line a straight line, and is a
    // better outcome than the standing one.
    const bool unfinished = a.ifault == 4 || a.ifault == 16 || a.ifault == 999;
    if (entry && ageScaleBuilt && unfinished) {
        if (continueFromNearLine(*entry, asked))
            report.continuedFromNearLine = true;
    }
    if (a.report != nullptr) {
        *a.report = report;
        a.report->attempts = attempts;
        a.report->firstAttemptEdf = firstEdf;
    }
    // START(1) reports the starting power the fit ended with, except for a held L,
    // whose value it is.
    if (!held[0])
        a.start[0] = startPower;

    const std::string hatRecords = hatText.str();
    hat.write(hatRecords.data(), static_cast<std::streamsize>(hatRecords.size()));
    if (a.ifault == 0 || a.ifault == 4 || a.ifault == 16) {
        monitor.write(record.text.data(), static_cast<std::streamsize>(record.length));
        monitor.close();
        if (!monitor || record.length == 0)
            a.ifault = 999;
    }
}

}  // namespace splinelik
