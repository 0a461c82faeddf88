#include "fit.h"

#include "agescale.h"
#include "iteration.h"
#include "monitor.h"
#include "onebased.h"
#include "precision.h"
#include "smoother.h"
#include "startcurves.h"
#include "wholefile.h"

#include <lms/fitfiles.h>
#include <lms/worklayout.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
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

// Everything an attempt leaves behind, kept while something else is tried so that it
// can be put back.
struct AttemptOutcome {
    // WORK whole; or, for the call's entry, only what an attempt from the entry needs of
    // it (see FitDriver::inputs).
    std::vector<double> work;
    std::array<double, 3> edf{}, alpha{};
    std::array<double, 6> result{};
    double startPower = 0.0, xilast = 0.0;
    std::int32_t istart = 0, ifault = 0;
    MonitorRecord record;
    IterationReport report;
};

// "monitor" holds the record of the fit that stands or nothing, "hat.txt" its records
// or nothing: the earlier fit's files are removed before anything is fitted, and the new
// ones are written beside them and put in their place only when whole (WholeFile).
constexpr const char* MonitorFile = fitfiles::Monitor;
constexpr const char* HatFile = fitfiles::Hat;

// The records of the fit that stands, from its curves and standard errors. A curve
// fitted as a spline or a line is estimated with the others, and correlates with them.
// Diagnostics only: a file that cannot be written, for whatever reason, is left out.
void writeHat(const WorkBlocks& b, const std::array<double, 3>& targets) noexcept
{
    try {
        WholeFile hat(HatFile);
        if (!hat.opened())
            return;
        const std::size_t ng = b.xg.size();
        const std::array<bool, 3> estimated{targets[0] >= 2.0, targets[1] >= 2.0, targets[2] >= 2.0};
        HESSAN(estimated, b.xg, column(b.se, ng, 1), column(b.se, ng, 2), column(b.se, ng, 3), b.lg, b.mg,
               b.sg, hat.stream());
        hat.putInPlace();
    } catch (...) {
        // Without memory for the file's name or buffer there is no file; the fit stands.
    }
}

// Limits and weights the fit can promise a verdict for: at least one backfitting cycle
// and one outer cycle (with none, the curves would be returned unmoved, or the edfs
// unmatched, as if converged), and weights that are numbers not below 0, with some
// weight at every distinct age (an age whose records all weigh 0 carries no
// information, by which its working values are divided).
bool argumentsFit(const Observations& obs, const FitArguments& a)
{
    if (a.itlim[0] < 1 || a.itlim[1] < 1)
        return false;
    if (!std::ranges::all_of(obs.w, [](double w) { return std::isfinite(w) && w >= 0.0; }))
        return false;
    std::size_t pos = 0;
    for (const std::int32_t count : obs.ncnt) {
        const std::size_t end = pos + static_cast<std::size_t>(count);
        bool weighed = false;
        for (std::size_t k = pos; k < end && !weighed; ++k)
            weighed = obs.w[static_cast<std::size_t>(obs.idx[k] - 1)] > 0.0;
        if (!weighed)
            return false;
        pos = end;
    }
    return true;
}

// One whole fit: its steps are the attempt, the retry from the log-normal start, the
// continuation of a straight-line model from its neighbour, and the put-back of the
// result standing when something tried instead does no better.
class FitDriver {
public:
    FitDriver(const Observations& obs, const WorkBlocks& blocks, const FitArguments& a, PrivateArrays& p)
        : obs_(obs), blocks_(blocks), a_(a), p_(p), curves_{blocks.lg, blocks.mg, blocks.sg}
    {
        for (std::size_t k = 0; k < 3; ++k) {
            given_[k] = a.start[k];
            held_[k] = a.edf[k] == 0.0;
        }
        startPower_ = given_[0];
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
        unit_ = decimalUnit(sumLog / static_cast<double>(n));
        ctl_ = IterationControls{
            .innerLimit = a.itlim[0], .outerLimit = a.itlim[1],
            .innerTol = a.tol[1], .outerTol = a.tol[2], .edfTol = a.tol[3],
            .ialpha = a.ialpha, .ilink = {a.ilink[0], a.ilink[1], a.ilink[2]},
            .power = a.power, .offset = a.offset, .logLikConst = logLikConst,
            .observedInformation = a.observedInformation, .stepRules = a.stepRules,
        };
    }

    // The fit, and what it leaves in the arguments and the record of "monitor" of the
    // result that stands.
    void run()
    {
        a_.result[5] = a_.xi;
        a_.ifault = a_.itlim[2];
        applyHeld();
        asked_ = {a_.edf[0], a_.edf[1], a_.edf[2]};
        // The call's entry, from which the continuation of a model with straight lines
        // and the careful steps start; without room to keep it, neither is tried.
        const std::optional<AttemptOutcome> entry = keep(Kept::Inputs);

        const bool ageScaleBuilt = roads(entry);

        // A fit the long steps did not converge is made again from the same entry with
        // the careful steps (every road above with them), which converge where the long
        // steps overshoot a maximum or chase the smoothing parameters round a ridge. The
        // careful result stands when it is a better outcome, or, both ending at the outer
        // limit, the higher penalised log-likelihood: a fit left unconverged is never
        // further from its maximum than the careful steps would have left it.
        if (entry && ageScaleBuilt && a_.ifault != 0 && ctl_.stepRules == StepRules::Long && a_.carefulAfterLong)
            report_.carefulRoad = carefully(*entry);

        report_.attempts = attempts_;
        if (a_.report != nullptr)
            *a_.report = report_;
        // START(1) reports the starting power the fit ended with, except for a held L,
        // whose value it is.
        if (!held_[0])
            a_.start[0] = startPower_;
        a_.istart = a_.ifault == 16 ? 1 : 0;
    }

    const MonitorRecord& record() const { return record_; }
    // The edfs asked for, once held curves are applied.
    const std::array<double, 3>& asked() const { return asked_; }

private:
    // M or S fitted on the log scale.
    bool onLogScale(std::size_t k) const { return k > 0 && a_.ilink[k] == 1; }

    void applyHeld()
    {
        for (std::size_t k = 0; k < 3; ++k)
            if (held_[k])
                std::ranges::fill(curves_[k], given_[k]);
    }

    // Curve k onto the weighted line (weights WG) of its values on its fitting scale,
    // its logarithm for an M or S under a log link; an M or S line that would leave the
    // positive values keeps the curve.
    void ontoLine(std::size_t k)
    {
        const bool logScale = onLogScale(k);
        std::vector<double>& v = p_.trialFit;
        ToFittingScale(curves_[k], logScale, v);
        const StraightLine line = weightedLine(blocks_.xg, v, [&](std::size_t i) { return blocks_.wg[i]; });
        bool positive = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = logScale ? std::exp(line.at(blocks_.xg[i])) : line.at(blocks_.xg[i]);
            positive = positive && (k == 0 || v[i] > 0.0) && std::isfinite(v[i]);
        }
        if (positive)
            std::ranges::copy(v, curves_[k].begin());
    }

    // New starting curves on the current starting power: the held curves at their
    // values, a curve to be fitted as a constant at the weighted mean of its starting
    // curve and, under identity links, a curve to be fitted as a line at the line of its
    // starting curve, so that the start is a curve set of the model that the first step
    // can be judged against as far as the links allow.
    void startCurves()
    {
        INIT(obs_, blocks_, a_.alpha, startPower_, unit_, p_);
        applyHeld();
        for (std::size_t k = 0; k < 3; ++k) {
            if (a_.edf[k] >= 1.0 && a_.edf[k] < 2.0)
                std::ranges::fill(curves_[k], weightedMean(curves_[k], blocks_.wg));
            if (blocks_.xg.size() >= 3 && IsLine(a_.edf[k]))
                ontoLine(k);
        }
    }

    // One attempt: new starting curves when asked, the power scale of age when it is not
    // built yet, the iteration. False when the age scale cannot be built.
    bool attempt()
    {
        if (a_.istart == 1) {
            a_.istart = 0;
            startCurves();
        }
        if (a_.xi < 0.0 && a_.xi != a_.xilast) {
            if (!STRCH(blocks_.xg, blocks_.xt, {}, a_.xi, a_.power, a_.offset)) {
                a_.ifault = 999;
                return false;
            }
            a_.xilast = a_.xi;
            USTRCH(blocks_.xg, blocks_.xt, a_.xi);
        }
        record_ = MonitorRecord{};
        ITER(obs_, blocks_, a_.edf, a_.alpha, a_.result, a_.ifault, ctl_, p_, record_, report_);
        ++attempts_;
        return true;
    }

    // The road of the model from the entry and, for a model with straight-line curves
    // still climbing at the outer limit, its continuation from the fit of its neighbour,
    // the same model with each straight line a spline of edf NearLineEdf: through curved
    // data it creeps toward its solution from curves far from it, where the neighbour
    // finishes, and from the neighbour's curves (with the same smoothing parameters for
    // the other curves) it starts beside it. A model that failed on its road is not
    // continued: it fails within the time of its attempt and the retry. False when the
    // age scale cannot be built.
    bool roads(const std::optional<AttemptOutcome>& entry)
    {
        if (!road())
            return false;
        const bool anyLine = blocks_.xg.size() >= 3 && std::ranges::any_of(asked_, IsLine);
        if (entry && anyLine && a_.continueFromNearLine && a_.ifault == 4 &&
            continueFromNeighbour(*entry, asked_))
            report_.continuedFromNearLine = true;
        return true;
    }

    // The fit made again from the entry with the careful steps; its result stands when
    // it is a better outcome than the one standing or, both at the outer limit, climbed
    // higher. True when it stands.
    bool carefully(const AttemptOutcome& entry)
    {
        std::optional<AttemptOutcome> standing = keep();
        if (!standing)
            return false;
        putBack(entry);
        ctl_.stepRules = StepRules::Careful;
        const bool built = roads(entry);
        ctl_.stepRules = StepRules::Long;
        const bool better = outcomeRank(a_.ifault) < outcomeRank(standing->ifault) ||
                            (a_.ifault == 4 && standing->ifault == 4 && a_.result[4] > standing->result[4]);
        if (built && better)
            return true;
        putBack(*standing);
        return false;
    }

    // The attempt ended 999 because it ran away.
    bool ranAway() const { return a_.ifault == 999 && report_.diverged; }

    // The blocks of WORK an attempt reads before it writes them and another attempt may
    // have changed: the curves it starts from. The ages and the age scale (exchanged
    // during an attempt, and back at its end), and the weight per age, no attempt
    // changes; every other block (the z-scores, the scores, the information, the second
    // derivatives, the standard errors, the smoother's scratch) each attempt writes anew
    // before it reads it; and new starting curves are built from the data alone. So the
    // call's entry keeps the starting curves when it was given them, and nothing of WORK
    // otherwise.
    std::array<std::span<double>, 3> inputs() const { return {blocks_.lg, blocks_.mg, blocks_.sg}; }

    // The result standing (Whole), or the call's entry (Inputs), kept while something
    // else is tried; empty when there is no room to keep it (then nothing else is tried).
    enum class Kept { Whole, Inputs };
    std::optional<AttemptOutcome> keep(Kept kept = Kept::Whole)
    {
        try {
            std::vector<double> work;
            if (kept == Kept::Whole) {
                work.assign(blocks_.all.begin(), blocks_.all.end());
            } else if (a_.istart == 0) {
                work.reserve(inputs().size() * blocks_.xg.size());
                for (const std::span<double> block : inputs())
                    work.insert(work.end(), block.begin(), block.end());
            }
            return AttemptOutcome{
                .work = std::move(work),
                .edf = {a_.edf[0], a_.edf[1], a_.edf[2]},
                .alpha = {a_.alpha[0], a_.alpha[1], a_.alpha[2]},
                .result = {a_.result[0], a_.result[1], a_.result[2], a_.result[3], a_.result[4],
                           a_.result[5]},
                .startPower = startPower_, .xilast = a_.xilast, .istart = a_.istart, .ifault = a_.ifault,
                .record = record_, .report = report_,
            };
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }
    void putBack(const AttemptOutcome& kept)
    {
        if (kept.work.size() == blocks_.all.size()) {
            std::ranges::copy(kept.work, blocks_.all.begin());
        } else if (!kept.work.empty()) {
            auto from = kept.work.begin();
            for (const std::span<double> block : inputs()) {
                std::copy_n(from, block.size(), block.begin());
                from += static_cast<std::ptrdiff_t>(block.size());
            }
        }
        std::ranges::copy(kept.edf, a_.edf.begin());
        std::ranges::copy(kept.alpha, a_.alpha.begin());
        std::ranges::copy(kept.result, a_.result.begin());
        startPower_ = kept.startPower;
        a_.xilast = kept.xilast;
        a_.istart = kept.istart;
        a_.ifault = kept.ifault;
        record_ = kept.record;
        report_ = kept.report;
    }

    // The road of one model from the arguments as they stand: the attempt and, when it
    // ends with M or S non-positive or runs away, the retry from new starting curves on
    // the log-normal start (unless the attempt started from just those), from the
    // targets (and, while they are matched, the smoothing parameters) the road began
    // with; the retry stands only when it is a better outcome. False when the age scale
    // cannot be built.
    bool road()
    {
        const std::array<double, 3> targets{a_.edf[0], a_.edf[1], a_.edf[2]};
        const std::array<double, 3> alphaGiven{a_.alpha[0], a_.alpha[1], a_.alpha[2]};
        const bool newStart = a_.istart == 1;
        if (!attempt())
            return false;
        // Nothing left to try: the attempt started from new log-normal starting curves.
        if ((a_.ifault != 16 && !ranAway()) || (startPower_ == 0.0 && newStart))
            return true;
        std::optional<AttemptOutcome> first = keep();
        if (!first)
            return true;
        startPower_ = 0.0;
        a_.istart = 1;
        std::ranges::copy(targets, a_.edf.begin());
        if (a_.ialpha == 0)
            std::ranges::copy(alphaGiven, a_.alpha.begin());
        if (!attempt())
            return false;
        if (outcomeRank(a_.ifault) < outcomeRank(first->ifault))
            report_.fromLogNormalStart = true;
        else
            putBack(*first);
        return true;
    }

    // Is every curve of the model to be fitted as a straight line one now: achieved edf
    // 2 and, on its fitting scale, the weighted line of its values against the ages or
    // against the age scale in use?
    bool linesStraight(const std::array<double, 3>& model)
    {
        for (std::size_t k = 0; k < 3; ++k) {
            if (!IsLine(model[k]))
                continue;
            if (a_.edf[k] != LinearEdf)
                return false;
            std::vector<double>& v = p_.trialFit;
            ToFittingScale(curves_[k], onLogScale(k), v);
            if (!IsStraightLine(blocks_.xg, v, blocks_.wg) && !IsStraightLine(blocks_.xt, v, blocks_.wg))
                return false;
        }
        return true;
    }

    // The continuation of a model with straight-line curves: its neighbour, the model
    // with each line a spline of edf NearLineEdf, is fitted in one attempt from the
    // call's entry. When that converges or ends at the outer limit, the model itself is
    // fitted from the neighbour's curves as they are, and, unless that converges, with
    // each line curve moved onto its weighted line. The better of these whose lines are
    // straight lines (converged before ended at the outer limit, then the higher
    // penalised log-likelihood) stands when it is a better outcome than the standing
    // result. A model whose neighbour fails as well costs one attempt more than its own
    // road. True when the continuation stands.
    bool continueFromNeighbour(const AttemptOutcome& entry, const std::array<double, 3>& model)
    {
        std::optional<AttemptOutcome> standing = keep();
        if (!standing)
            return false;
        putBack(entry);
        for (std::size_t k = 0; k < 3; ++k)
            if (IsLine(model[k]))
                a_.edf[k] = NearLineEdf;
        std::optional<AttemptOutcome> neighbour;
        if (attempt() && (a_.ifault == 0 || a_.ifault == 4))
            neighbour = keep();
        std::optional<AttemptOutcome> best;
        for (const bool fromLines : {false, true}) {
            if (!neighbour || (best && best->ifault == 0))
                break;
            putBack(*neighbour);
            std::ranges::copy(model, a_.edf.begin());
            if (fromLines)
                for (std::size_t k = 0; k < 3; ++k)
                    if (IsLine(model[k]))
                        ontoLine(k);
            a_.istart = 0;
            attempt();
            const bool sound = (a_.ifault == 0 || a_.ifault == 4) && linesStraight(model);
            const bool better = !best || outcomeRank(a_.ifault) < outcomeRank(best->ifault) ||
                                (a_.ifault == best->ifault && a_.result[4] > best->result[4]);
            if (sound && better) {
                best.reset();
                best = keep();
            }
        }
        if (best && outcomeRank(best->ifault) < outcomeRank(standing->ifault)) {
            putBack(*best);
            return true;
        }
        putBack(*standing);
        return false;
    }

    const Observations& obs_;
    const WorkBlocks& blocks_;
    const FitArguments& a_;
    PrivateArrays& p_;
    const std::array<std::span<double>, 3> curves_;
    std::array<double, 3> given_{};
    std::array<bool, 3> held_{};
    double startPower_ = 0.0;
    double unit_ = 1.0;
    IterationControls ctl_;
    MonitorRecord record_;
    std::array<double, 3> asked_{};
    IterationReport report_;
    int attempts_ = 0;
};

}  // namespace

void LOOPP(const Observations& obs, const WorkBlocks& blocks, const FitArguments& a)
{
    // Everything that can fail for want of memory or of a writable folder is settled
    // before the work array changes.
    PrivateArrays p(obs.y.size(), blocks.xg.size());
    // No earlier "monitor" from the start, so that a call that ends without a record
    // never leaves an earlier fit's record to be read as its own; likewise no earlier
    // "hat.txt".
    WholeFile monitor(MonitorFile);
    if (!monitor.opened() || !removeFile(MonitorFile)) {
        a.ifault = 999;
        return;
    }
    removeFile(HatFile);
    if (!argumentsFit(obs, a)) {
        a.ifault = 999;
        return;
    }

    FitDriver driver(obs, blocks, a, p);
    driver.run();

    if (a.ifault == 0 || a.ifault == 4 || a.ifault == 16) {
        const MonitorRecord& record = driver.record();
        monitor.stream().write(record.text.data(), static_cast<std::streamsize>(record.length));
        if (record.length == 0 || !monitor.putInPlace())
            a.ifault = 999;
    }
    // "hat.txt" is diagnostics only; a folder that refuses it does not fail the fit.
    if (a.ifault == 0 || a.ifault == 4)
        writeHat(blocks, driver.asked());
}

}  // namespace splinelik
