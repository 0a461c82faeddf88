// One fit looked at closely: a sweep set or a text file of records, fitted as the Fit
// button fits it (starting curves, starting smoothing parameters, the library's whole
// road), with what the road went through, the penalised log-likelihood at every outer
// cycle of the attempt that stands, and the fit continued from its own result with its
// smoothing parameters held (a fit at its maximum does not move). A measurement, not a
// test.
//
//     build/bin/fit_trace --set 74 --edf 4/7/4 --link identity
//     build/bin/fit_trace --file creeps_4000.txt --edf 2/5/2 --outer 100
//     build/bin/fit_trace --file heights.txt --edf 3/5/3 --weights-times 1e9
//     build/bin/fit_trace --batch --set 29      # one line a fit at 2/4/2, 3/5/3 and 4/7/4
//     build/bin/fit_trace --seed 7 --large --set 12 --edf 3/5/3   # a set of another sweep
//
// --batch fits the set at the sweep's triples (or those LMS_TRIPLES lists, e.g.
// "2/2/2 3/2/3"), each continued from its own result, one line a fit; --alpha L/M/S
// fits with those smoothing parameters held; --inner, --inner-tol and --outer set the
// limits; --no-continuation leaves out the continuation of a straight-line model;
// LMS_CURVES prints the fitted curves; LMS_DUMP prints the records instead of fitting.
//
// A text file holds one record a line: age, measurement and, optionally, a weight.

#include "data/app_state.h"
#include "data/start_defaults.h"
#include "fit.h"
#include "iteration.h"
#include "model/fit_data.h"
#include "prepared_state.h"
#include "sweep/sweep_sets.h"

#include <lms/worklayout.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Turns one set of records into an AppState and fits it in place, once or, with --batch, once for
// each triple and link. The state is the shared ground: main writes settings into its Fit part,
// the fit leaves results there and curves in its Work part, and a second call on the same state
// goes on from what the first left. Settings must therefore be written before a call, and anything
// wanted from the first fit must be printed or copied before the second. What a call returns
// beside the state, such as status, report and time, travels in an Outcome.
struct Records {
    std::vector<double> age, measure, weight;
    bool weighted = false;
};

Records readFile(const std::string& path)
{
    // The three vectors grow together, one entry a record, so index i means the same record in
    // each of them.
    Records r;
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        std::exit(2);
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double a = 0, m = 0, w = 1;
        // A line that does not begin with two numbers, such as a blank line or a heading, is
        // passed over without a message.
        if (!(fields >> a >> m))
            continue;
        // A line with only two fields keeps the weight 1, since an extraction that finds nothing
        // left leaves w alone. One line with a third number is enough to mark the whole set as
        // weighted, and the lines without one then count with weight 1.
        if (fields >> w)
            r.weighted = true;
        r.age.push_back(a);
        r.measure.push_back(m);
        r.weight.push_back(w);
    }
    return r;
}

std::unique_ptr<AppState> prepare(const Records& r)
{
    return PreparedState(r.age, r.measure, r.weight, r.weighted);
}

// The report and the seconds are filled by fit alone. After fitWithLibrary they keep their
// defaults, so such a fit prints 0 cycles and 0.000 s whatever it really did.
struct Outcome {
    std::int32_t status = 0;
    splinelik::IterationReport report;
    double pdev = NAN, seconds = 0.0;
};

// Whether a model with straight lines may be continued from its neighbour.
bool continueFromNearLine = true;

// LMS_OLD_LIBRARY names another build of the fitting library whose FIT makes the first
// fit instead, so that its result can be continued by this one.
using FitEntry = void (*)(const std::int32_t*, const std::int32_t*, const double*, const double*, const double*,
                          std::int32_t*, double*, double*, double*, double*, double*, const double*, const double*,
                          const double*, double*, const std::int32_t*, const double*, std::int32_t*,
                          const std::int32_t*, std::int32_t*, std::int32_t*, const std::int32_t*);

// Calls the other library through its plain pointer interface, on the same state arrays that fit
// uses. The arrays count from 1, hence the + 1 on each data pointer, which skips the unused
// element 0.
Outcome fitWithLibrary(AppState& state, FitEntry entry)
{
    WorkState& work = state.Work;
    FitState& f = state.Fit;
    // A copy, because the entry takes the starting values through a writable pointer; FitFixed
    // itself stays as it was. The flag in ialpha is copied for the same reason.
    std::array<double, 4> start = f.FitFixed;
    std::array<std::int32_t, 4> itlim{0, f.FitLimits[1], f.FitLimits[2], f.FitLimits[3]};
    // The first curve is sent link 0 whatever the state holds; only the second and third have a
    // choice.
    std::array<std::int32_t, 4> link{0, 0, f.FitLink[2], f.FitLink[3]};
    std::int32_t ialpha = f.FitAlphaGiven, spare = 0;
    Outcome o;
    entry(&work.WorkCount, &work.WorkAgeCount, work.WorkAge.data() + 1, work.WorkMeasure.data() + 1,
          work.WorkWeight.data() + 1, work.WorkIntArea.data() + 1, work.WorkRealArea.data() + 1, f.FitEdf.data() + 1,
          f.FitAlpha.data() + 1, start.data() + 1, &f.FitAgeScaleLast, &f.FitAgeScale, &f.FitAgePower,
          &f.FitAgeOffset, f.FitResult.data() + 1, itlim.data() + 1, f.FitTolerances.data() + 1, &f.FitRestart,
          &ialpha, &spare, &o.status, link.data() + 1);
    // The part of the log-likelihood that does not depend on the curves, added to the fit's own
    // figure before it is scaled by -2. With two records measuring 10 and 20 it is -1.8379 -
    // 2.3026 - 2.9957 = -7.1362, so a FitResult[5] of -1 gives a P.Dev of 16.2724. The
    // measurements must be above zero for the logarithm. Here and in fit the sum has to stay the
    // same, or the difference between a first fit and its continuation would mean nothing.
    double constant = -(static_cast<double>(work.WorkCount) / 2.0) * std::log(splinelik::TwoPi);
    for (std::int32_t i = 1; i <= work.WorkCount; ++i)
        constant -= std::log(work.WorkMeasure[static_cast<std::size_t>(i)]);
    o.pdev = -2.0 * (f.FitResult[5] + constant);
    return o;
}

// FIT's driver on the state's arrays, as the library's entry calls it.
Outcome fit(AppState& state)
{
    WorkState& work = state.Work;
    FitState& fit = state.Fit;
    const std::int32_t n = work.WorkCount, ng = work.WorkAgeCount;
    const auto count = static_cast<std::size_t>(n);
    std::int32_t* const iwork = work.WorkIntArea.data() + 1;
    // The block starts given by the work:: functions count from 1, while iwork already points at
    // element 1, so each needs the - 1. The blocks idx and igrp have one entry a record, ncnt one
    // an age group.
    const splinelik::Observations obs{
        .y = {work.WorkMeasure.data() + 1, count}, .w = {work.WorkWeight.data() + 1, count},
        .idx = {iwork + work::idxStart(n) - 1, count},
        .igrp = {iwork + work::igrpStart(n) - 1, count},
        .ncnt = {iwork + work::ncntStart(n) - 1, static_cast<std::size_t>(ng)},
    };
    const splinelik::WorkBlocks blocks = splinelik::carveWork(
        {work.WorkRealArea.data() + 1, static_cast<std::size_t>(work::realUsed(n, ng))}, count,
        static_cast<std::size_t>(ng));
    std::array<double, 4> start = fit.FitFixed;
    // LMS_START_L replaces the first starting value in the local copy, in every call that goes
    // through fit, continuations included. Text that is not a number gives 0, as atof does.
    if (const char* power = std::getenv("LMS_START_L"))
        start[1] = std::atof(power);
    std::array<std::int32_t, 4> itlim{0, fit.FitLimits[1], fit.FitLimits[2], fit.FitLimits[3]};
    std::array<std::int32_t, 4> link{0, 0, fit.FitLink[2], fit.FitLink[3]};
    Outcome o;
    // The spans look straight into the state's arrays, so the edfs and smoothing parameters a fit
    // writes are found in the state afterwards. Callers that fit again rely on this for alpha, and
    // have to put the requested edfs back.
    const splinelik::FitArguments args{
        .edf = std::span<double, 3>(fit.FitEdf.data() + 1, 3),
        .alpha = std::span<double, 3>(fit.FitAlpha.data() + 1, 3),
        .start = std::span<double, 3>(start.data() + 1, 3), .xilast = fit.FitAgeScaleLast,
        .xi = fit.FitAgeScale, .power = fit.FitAgePower, .offset = fit.FitAgeOffset,
        .result = std::span<double, 6>(fit.FitResult.data() + 1, 6),
        .itlim = std::span<const std::int32_t, 3>(itlim.data() + 1, 3),
        .tol = std::span<const double, 4>(fit.FitTolerances.data() + 1, 4),
        .istart = fit.FitRestart, .ialpha = fit.FitAlphaGiven, .ifault = o.status,
        .ilink = std::span<const std::int32_t, 3>(link.data() + 1, 3),
        .continueFromNearLine = continueFromNearLine,
        .report = &o.report,
    };
    // Only the fit itself is timed; laying out the work area and adding the constant are left out.
    const auto began = std::chrono::steady_clock::now();
    splinelik::LOOPP(obs, blocks, args);
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    double constant = -(static_cast<double>(n) / 2.0) * std::log(splinelik::TwoPi);
    for (std::int32_t i = 1; i <= n; ++i)
        constant -= std::log(work.WorkMeasure[static_cast<std::size_t>(i)]);
    o.pdev = -2.0 * (fit.FitResult[5] + constant);
    return o;
}

// The edfs and alphas are read from the state, not from the Outcome, so print must run before
// another fit changes them.
void print(const char* title, const Outcome& o, const FitState& fit)
{
    const auto& r = o.report;
    std::printf("%s: status %d, cycles %zu, P.Dev %.4f, edfs %.4f %.4f %.4f, alpha %.10g %.10g %.10g, %.3f s\n", title, o.status,
                r.pll.size(), o.pdev, fit.FitEdf[1], fit.FitEdf[2], fit.FitEdf[3], fit.FitAlpha[1], fit.FitAlpha[2],
                fit.FitAlpha[3], o.seconds);
    std::printf("  attempts %d, halvings %d, searches %d (%d shortened), extensions %d, from the log-normal start %d, "
                "from near line %d, with careful steps %d, diverged %d, frozen %d\n",
                r.attempts, r.halvings, r.searches, r.shortened, r.extensions, r.fromLogNormalStart ? 1 : 0,
                r.continuedFromNearLine ? 1 : 0, r.carefulRoad ? 1 : 0, r.diverged ? 1 : 0, r.frozen ? 1 : 0);
    // Six values to a row: eight cycles print as a row of six and a row of two.
    std::printf("  penalised log-likelihood by outer cycle:");
    for (std::size_t i = 0; i < r.pll.size(); ++i)
        std::printf("%s%.4f", i % 6 == 0 ? "\n    " : "  ", r.pll[i]);
    std::printf("\n");
}

// Fills elements 1 to 3, to match the state's arrays, which count from 1. Numbers that are missing
// stay 0, so "4/7" gives 4, 7 and 0.
std::array<double, 4> parseTriple(const std::string& s)
{
    std::array<double, 4> e{};
    std::sscanf(s.c_str(), "%lf/%lf/%lf", &e[1], &e[2], &e[3]);
    return e;
}

}  // namespace

int main(int argc, char** argv)
{
    Records records;
    std::array<double, 4> edf{0, 3, 5, 3};
    int link = 0, outer = 20, inner = 10;
    double innerTol = 0.001;
    double edfTol = 0.0;
    double weightsTimes = 1.0;
    bool batch = false;
    // --seed and --large, given before --set, choose the sweep whose set it is.
    std::uint64_t seed = 20261217;
    sweep::Family family = sweep::Family::Varied;
    std::array<double, 4> fixedAlpha{};
    std::string batchId = "file";
    // Options take effect in the order they are given. The step at the top of the loop skips an
    // option's value, and the options without a value step back again: for "--batch --set 29" the
    // index goes from 1 to 2, back to 1, and the loop then moves on to --set.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string v = i + 1 < argc ? argv[i + 1] : "";
        ++i;
        if (a == "--file") {
            records = readFile(v);
        } else if (a == "--no-continuation") {
            continueFromNearLine = false;
            --i;
        } else if (a == "--batch") {
            batch = true;
            --i;
        } else if (a == "--large") {
            family = sweep::Family::Large;
            --i;
        } else if (a == "--set") {
            batchId = v;
            // The set is simulated at once, with the seed and family known at this point. The
            // description is likewise left out only if --batch has already been read, so --batch
            // goes first when the output should hold nothing but fit lines.
            const sweep::SweepSet set = sweep::Simulate(sweep::DesignOf(std::stoi(v), seed, family), seed);
            if (!batch)
                std::cout << sweep::Describe(set.design) << '\n';
            records = {set.age, set.measure, set.weight, set.design.weighted};
        } else if (a == "--edf") {
            edf = parseTriple(v);
        } else if (a == "--alpha") {
            fixedAlpha = parseTriple(v);
        } else if (a == "--link") {
            link = v == "log" ? 1 : 0;
        } else if (a == "--outer") {
            outer = std::stoi(v);
        } else if (a == "--seed") {
            seed = std::stoull(v);
        } else if (a == "--inner") {
            inner = std::stoi(v);
        } else if (a == "--inner-tol") {
            innerTol = std::stod(v);
        } else if (a == "--edf-tol") {
            edfTol = std::stod(v);
        } else if (a == "--weights-times") {
            weightsTimes = std::stod(v);
        } else {
            std::cerr << "usage: fit_trace (--set ID | --file F) [--edf L/M/S] [--link identity|log] [--outer N] "
                         "[--weights-times K]\n";
            return 2;
        }
    }
    if (records.age.empty())
        return 2;
    // LMS_DUMP writes the records, one "age measurement" line each, and ends.
    if (std::getenv("LMS_DUMP")) {
        // Seventeen significant digits let each double be read back exactly. The weights are not
        // written, and --weights-times has not been applied yet.
        for (std::size_t i = 0; i < records.age.size(); ++i)
            std::printf("%.17g %.17g\n", records.age[i], records.measure[i]);
        return 0;
    }
    if (weightsTimes != 1.0) {
        for (double& w : records.weight)
            w *= weightsTimes;
        // Records that came without weights now all carry K instead of 1, so the set has to be
        // marked as weighted.
        records.weighted = true;
    }
    // The fitting library writes its "monitor" record into the current folder, so each process
    // moves to a folder of its own, and runs side by side do not overwrite each other's. The file
    // for --file has been read by now, so its path may be relative to where the program was
    // started.
    const auto folder = std::filesystem::temp_directory_path() / ("fit_trace-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    // Of the settings for a fit, only --outer is used here; --edf, --link, --alpha, --inner and
    // the two tolerances act on the single fit further down.
    if (batch) {
        // One line a fit of the set at the sweep's triples under both links.
        const std::unique_ptr<const AppState> prepared = prepare(records);
        std::vector<std::string> triples{"2/4/2", "3/5/3", "4/7/4"};
        if (const char* chosen = std::getenv("LMS_TRIPLES")) {
            triples.clear();
            std::istringstream list(chosen);
            for (std::string t; list >> t;)
                triples.push_back(t);
        }
        for (const std::string& tripleName : triples)
            for (int lk : {0, 1}) {
                const char* triple = tripleName.c_str();
                // Each fit gets a fresh copy of the prepared state, so no curves or smoothing
                // parameters carry over from one triple or link to the next.
                auto state = std::make_unique<AppState>(*prepared);
                const auto e = parseTriple(triple);
                // A triple whose middle value exceeds the number of age groups is skipped without
                // a line: 4/7/4 on a set with 6 of them prints nothing.
                if (e[2] > state->Work.WorkAgeCount)
                    continue;
                state->Fit.FitEdf = e;
                state->Fit.FitLink[2] = state->Fit.FitLink[3] = static_cast<std::int16_t>(lk);
                state->Fit.FitLimits[2] = outer;
                const Outcome o = fit(*state);
                double move = NAN;
                int contStatus = -1;
                std::size_t contCycles = 0;
                // Status 4 means the outer limit was reached, and such a fit still has curves to
                // go on from. After any other status but 0 the line shows cont -1 0 and a move of
                // nan.
                if (o.status == 0 || o.status == 4) {
                    // The first fit may have written to FitEdf, so the requested triple is put
                    // back. FitAlpha is left alone on purpose: with FitAlphaGiven at 1 the values
                    // the first fit ended with are the ones held.
                    state->Fit.FitEdf = e;
                    state->Fit.FitRestart = 0;
                    state->Fit.FitAlphaGiven = 1;
                    const Outcome c = fit(*state);
                    contStatus = c.status;
                    contCycles = c.report.pll.size();
                    // Near 0 when the first fit was already at its maximum. P.Dev is -2 times the
                    // log-likelihood, so a move of -0.8 means the continuation raised it by 0.4.
                    move = c.pdev - o.pdev;
                }
                // A fit that ended at the outer limit, against the same fit given 200 outer
                // cycles: the median over the ages of the relative difference of its 3rd,
                // 50th and 97th centiles (and the status it then reaches).
                double farthest = NAN;
                int longStatus = -1;
                if (o.status == 4 && std::getenv("LMS_COMPARE_LONG")) {
                    const auto centiles = [&](const AppState& st) {
                        const WorkState& w = st.Work;
                        const std::int32_t n = w.WorkCount, ng = w.WorkAgeCount;
                        // The curves lie after the first n values of the real area, in blocks of
                        // ng values each, so a curve's value at age i is at block * ng + i.
                        const double* base = w.WorkRealArea.data() + 1 + n;
                        std::vector<std::array<double, 3>> c(static_cast<std::size_t>(ng));
                        for (std::int32_t i = 0; i < ng; ++i) {
                            const double L = base[work::LG * ng + i], M = base[work::MG * ng + i],
                                         S = base[work::SG * ng + i];
                            for (std::size_t k = 0; k < 3; ++k) {
                                // For k = 0, 1 and 2 z is -1.8807936, 0 and 1.8807936, the normal
                                // scores of the 3rd, 50th and 97th centiles. With M 100 and S 0.1
                                // the 97th is 100 * (1 + 0.18808) = 118.81 for L = 1, and 100 *
                                // exp(0.18808) = 120.69 for L = 0, where the power form would
                                // divide by zero.
                                const double z = (static_cast<double>(k) - 1.0) * 1.8807936;
                                c[static_cast<std::size_t>(i)][k] =
                                    L == 0.0 ? M * std::exp(S * z) : M * std::pow(1.0 + L * S * z, 1.0 / L);
                            }
                        }
                        return c;
                    };
                    const auto shortFit = centiles(*state);
                    auto longState = std::make_unique<AppState>(*prepared);
                    longState->Fit.FitEdf = e;
                    longState->Fit.FitLink[2] = longState->Fit.FitLink[3] = static_cast<std::int16_t>(lk);
                    longState->Fit.FitLimits[2] = 200;
                    longStatus = fit(*longState).status;
                    // Without a long fit that ended with status 0 there is nothing to measure
                    // against, and the difference prints as nan beside the status reached.
                    if (longStatus == 0) {
                        const auto longFit = centiles(*longState);
                        std::vector<double> diff;
                        for (std::size_t i = 0; i < longFit.size(); ++i)
                            for (std::size_t k = 0; k < 3; ++k)
                                diff.push_back(std::abs(shortFit[i][k] / longFit[i][k] - 1.0));
                        // Puts just the middle element in its place, which is cheaper than a full
                        // sort. All ages and all three centiles are pooled: 4 ages give 12
                        // differences, and the seventh smallest is taken.
                        std::nth_element(diff.begin(), diff.begin() + static_cast<std::ptrdiff_t>(diff.size() / 2),
                                         diff.end());
                        farthest = diff[diff.size() / 2];
                    }
                }
                // The counts on the line describe the first fit; only cont and move come from the
                // continuation.
                const auto& r = o.report;
                if (o.status == 4 && std::getenv("LMS_COMPARE_LONG"))
                    std::printf("%s %s %s limit-vs-long %d %.6f\n", batchId.c_str(), triple, lk ? "log" : "identity",
                                longStatus, farthest);
                std::printf("%s %s %s status %d cycles %zu attempts %d halvings %d searches %d lognormal %d "
                            "frozen %d nearline %d careful %d shortened %d change %.3f pdev %.4f cont %d %zu move %.4f sec %.4f\n",
                            batchId.c_str(), triple, lk ? "log" : "identity", o.status, r.pll.size(), r.attempts,
                            r.halvings, r.searches, r.fromLogNormalStart ? 1 : 0, r.frozen ? 1 : 0,
                            r.continuedFromNearLine ? 1 : 0, r.carefulRoad ? 1 : 0, r.shortened, r.largestStepChange, o.pdev, contStatus,
                            contCycles, move, o.seconds);
            }
        return 0;
    }
    auto state = prepare(records);
    std::printf("N %d, NG %d\n", state->Work.WorkCount, state->Work.WorkAgeCount);
    state->Fit.FitEdf = edf;
    state->Fit.FitLink[2] = state->Fit.FitLink[3] = static_cast<std::int16_t>(link);
    state->Fit.FitLimits[2] = outer;
    state->Fit.FitLimits[1] = inner;
    // The middle value decides whether --alpha was given, so a triple with 0 there is ignored and
    // the fit finds its own smoothing parameters.
    if (fixedAlpha[2] > 0.0) {
        state->Fit.FitAlpha = fixedAlpha;
        state->Fit.FitAlphaGiven = 1;
    }
    state->Fit.FitTolerances[2] = innerTol;
    // Without --edf-tol the tolerance the prepared state came with stays in force.
    if (edfTol > 0.0)
        state->Fit.FitTolerances[4] = edfTol;
    Outcome first;
    if (const char* old = std::getenv("LMS_OLD_LIBRARY")) {
        // RTLD_NOW resolves the library's symbols here, so one that cannot be resolved ends the
        // run with a message instead of stopping it in the middle of a fit. RTLD_LOCAL keeps its
        // names from serving libraries loaded later. The current folder has already changed, so a
        // path with a slash in it should be absolute.
        void* handle = ::dlopen(old, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            std::cerr << ::dlerror() << '\n';
            return 2;
        }
        first = fitWithLibrary(*state, reinterpret_cast<FitEntry>(::dlsym(handle, "FIT")));
    } else {
        first = fit(*state);
    }
    print("fit", first, state->Fit);
    // Printed before the continuation, which works in the same area and would replace these curves
    // with its own.
    if (std::getenv("LMS_CURVES")) {
            const WorkState& w = state->Work;
            const std::int32_t n = w.WorkCount, ng = w.WorkAgeCount;
            const double* base = w.WorkRealArea.data() + 1 + n;
            for (std::int32_t i = 0; i < ng; ++i)
                std::printf("  age %g  L %.5g  M %.6g  S %.5g\n", base[work::XG * ng + i], base[work::LG * ng + i],
                            base[work::MG * ng + i], base[work::SG * ng + i]);
        }

    if (first.status == 0 || first.status == 4) {
        state->Fit.FitEdf = edf;
        state->Fit.FitRestart = 0;
        state->Fit.FitAlphaGiven = 1;
        // Made by the library this program is built with, even when LMS_OLD_LIBRARY made the first
        // fit, so the move then shows whether this one accepts the other's result as a maximum.
        const Outcome continued = fit(*state);
        print("continued", continued, state->Fit);
        std::printf("continuation moved P.Dev by %+.4f\n", continued.pdev - first.pdev);
    }
    return 0;
}
