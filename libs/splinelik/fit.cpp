#include "fit.h"

#include "agescale.h"
#include "iteration.h"
#include "monitor.h"
#include "startcurves.h"

#include <lms/worklayout.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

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
    };
}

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
    std::ofstream hat("hat.txt", std::ios::binary | std::ios::trunc);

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
    for (const double y : obs.y)
        logLikConst = logLikConst - std::log(y);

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
    const bool logLink = a.ilink[1] == 1 || a.ilink[2] == 1;
    ctl.halveSteps = a.halveSteps;
    int attempts = 0;
    std::array<double, 3> firstEdf{};
    for (;;) {
        if (a.istart == 1) {
            a.istart = 0;
            INIT(obs, blocks, a.alpha, startPower, p);
            applyHeld();
        }
        if (a.xi < 0.0 && a.xi != a.xilast) {
            if (!STRCH(blocks.xg, blocks.xt, {}, a.xi, a.power, a.offset)) {
                a.ifault = 999;
                break;
            }
            a.xilast = a.xi;
            USTRCH(blocks.xg, blocks.xt, a.xi);
        }
        ctl.retryPending = startPower != 0.0;
        ITER(obs, blocks, a.edf, a.alpha, a.result, a.ifault, ctl, p, hat, record, report);
        if (++attempts == 1)
            std::ranges::copy(a.edf, firstEdf.begin());
        // M or S turned non-positive, or a fit under a log link ran away: once more
        // from new starting curves on the log-normal start (L = 0), unless this was
        // already that start.
        const bool diverged = a.ifault == 999 && logLink && report.diverged;
        if (a.ifault != 16 && !diverged)
            break;
        if (startPower == 0.0) {
            if (a.ifault == 16)
                a.istart = 1;
            break;
        }
        a.istart = 1;
        startPower = 0.0;
        std::ranges::copy(targets, a.edf.begin());
        if (a.ialpha == 0)
            std::ranges::copy(alphaGiven, a.alpha.begin());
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

    if (a.ifault == 0 || a.ifault == 4 || a.ifault == 16) {
        monitor.write(record.text.data(), static_cast<std::streamsize>(record.length));
        monitor.close();
        if (!monitor || record.length == 0)
            a.ifault = 999;
    }
}

}  // namespace splinelik
