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

// Everything an attempt leaves behind, kept while a retry runs so that a retry that
// does no better can be undone.
struct AttemptOutcome {
    std::vector<double> work;
    std::array<double, 3> edf{}, alpha{};
    std::array<double, 6> result{};
    double startPower = 0.0;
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
    // they are matched, from the caller's smoothing parameters.
    const std::array<double, 3> targets{a.edf[0], a.edf[1], a.edf[2]};
    const std::array<double, 3> alphaGiven{a.alpha[0], a.alpha[1], a.alpha[2]};
    const auto restartFromTheModelAskedFor = [&] {
        a.istart = 1;
        std::ranges::copy(targets, a.edf.begin());
        if (a.ialpha == 0)
            std::ranges::copy(alphaGiven, a.alpha.begin());
    };
    const bool logLink = a.ilink[1] == 1 || a.ilink[2] == 1;
    ctl.halveSteps = a.halveSteps;
    // Under identity links a curve to be fitted as a straight line starts at the
    // weighted line of its starting curve, so that the first scoring step, which
    // plain Fisher scoring takes whole, does not have to straighten it as well; an M
    // or S line that would leave the positive values keeps the starting curve. (Under
    // a log link the step control judges the first steps; there the start is left.)
    const auto startOnLines = [&] {
        if (blocks.xg.size() < 3 || a.ilink[1] == 1 || a.ilink[2] == 1)
            return;
        for (std::size_t k = 0; k < 3; ++k) {
            if (!IsLine(a.edf[k]))
                continue;
            std::vector<double>& v = p.trialFit;
            const StraightLine line =
                weightedLine(blocks.xg, curves[k], [&](std::size_t i) { return blocks.wg[i]; });
            bool positive = true;
            for (std::size_t i = 0; i < v.size(); ++i) {
                v[i] = line.at(blocks.xg[i]);
                positive = positive && (k == 0 || v[i] > 0.0) && std::isfinite(v[i]);
            }
            if (positive)
                std::ranges::copy(v, curves[k].begin());
        }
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

    // A retry from new starting curves on the given starting power (or on the
    // log-normal start) whose result takes the place of the standing one only when it
    // is a better outcome; otherwise the standing one stays as it was, work array,
    // arguments, "monitor" and "hat.txt" alike. True when the retry's result stands.
    const auto retryIfBetter = [&](double power) {
        std::optional<AttemptOutcome> standing;
        try {
            standing = AttemptOutcome{
                .work = {blocks.all.begin(), blocks.all.end()},
                .edf = {a.edf[0], a.edf[1], a.edf[2]},
                .alpha = {a.alpha[0], a.alpha[1], a.alpha[2]},
                .result = {a.result[0], a.result[1], a.result[2], a.result[3], a.result[4],
                           a.result[5]},
                .startPower = startPower, .istart = a.istart, .ifault = a.ifault,
                .record = record, .hat = hatText.str(), .report = report,
            };
        } catch (const std::bad_alloc&) {
            // Without room to keep the standing result there is no retry: it stands.
            return false;
        }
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
        std::ranges::copy(standing->work, blocks.all.begin());
        std::ranges::copy(standing->edf, a.edf.begin());
        std::ranges::copy(standing->alpha, a.alpha.begin());
        std::ranges::copy(standing->result, a.result.begin());
        startPower = standing->startPower;
        a.istart = standing->istart;
        a.ifault = standing->ifault;
        record = standing->record;
        hatText.str(standing->hat);
        report = std::move(standing->report);
        return false;
    };

    // A fit that still ran away is tried again with each diverging step halved back
    // toward its start: from the given starting power, then from the log-normal start.
    // From here on every attempt halves its diverging steps.
    if (a.retryWithHalvedSteps && ageScaleBuilt && ranAway()) {
        ctl.dampDivergence = true;
        if (!retryIfBetter(given[0]) && given[0] != 0.0 && ranAway())
            retryIfBetter(0.0);
    }

    // Under identity links a fit that ended without converging, with M or S
    // non-positive, or with a likelihood that is no number, is tried once more with the
    // step control of the log links, from new starting curves on the caller's starting
    // power.
    const bool retryable = a.ifault == 4 || a.ifault == 16 || ranAway();
    if (a.retryWithStepControl && ageScaleBuilt && !logLink && retryable) {
        ctl.stepControl = true;
        if (retryIfBetter(given[0]))
            report.stepControlled = true;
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
