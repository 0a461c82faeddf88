#pragma once
// The LMS fit of the working data set that STARTCURVE has prepared in the work
// arrays: the blocks of WORK by name, the arguments of FIT, and its driver LOOPP.
// Written by FIT (the library's entry) and the tests; the driver calls the starting
// curves, the age scales and the iteration.

#include <cstdint>
#include <span>

namespace splinelik {

struct IterationReport;

// The blocks of WORK for N observations and NG distinct ages: the N z-scores, then
// blocks of NG values (C, WK, D2 and SE span 4, 7, 3 and 3 blocks, column-major).
struct WorkBlocks {
    std::span<double> z;
    std::span<double> xg, tg, lg, mg, sg, xt;
    std::span<double> zl, zm, zs, eil, eim, eis, sdl, sdm, sds;
    std::span<double> rml, rlm, rls, rsl, rms, rsm;
    std::span<double> c, wk;
    std::span<double> wg;
    std::span<double> d2, se;
    std::span<double> all;  // the whole of WORK(1 .. n + 42 ng)
};

// Cuts WORK(1 .. n + 42 ng), given as `work`, into its blocks.
WorkBlocks carveWork(std::span<double> work, std::size_t n, std::size_t ng);

// The measurements and weights by observation, and the index blocks of IWORK:
// observation numbers (1-based) in age order, the distinct-age number (1-based) of
// each observation and the count per distinct age.
struct Observations {
    std::span<const double> y, w;
    std::span<const std::int32_t> idx, igrp, ncnt;
};

// The rules the scoring steps follow. The long steps size a step by the observed
// information down to LeastStepCurvature of the expected one and take a creeping step on
// past its end: most fits converge in fewer cycles. The careful steps stop at
// CarefulStepCurvature and never go past a step's end: slower, but a fit whose long
// steps overshoot a maximum, or chase the smoothing parameters round a ridge, reaches it.
enum class StepRules { Long, Careful };

// FIT's arguments besides the data and the work array; triples are L, M, S.
struct FitArguments {
    std::span<double, 3> edf;     // in: target edf; out: achieved edf
    std::span<double, 3> alpha;   // smoothing parameters
    std::span<double, 3> start;   // value of a held curve; start(0) the starting power
    double& xilast;               // the age-scale switch for which XT holds the power scale
    double xi, power, offset;     // age scale: 0 age, < 0 power or log, > 0 stretched
    std::span<double, 6> result;  // log-likelihood, three penalties, penalised, xi
    std::span<const std::int32_t, 3> itlim;  // backfitting cycles, outer cycles, status preset
    std::span<const double, 4> tol;          // unused, backfitting, outer, edf tolerance
    std::int32_t& istart;         // 1: build new starting curves first
    std::int32_t ialpha;          // 1: use alpha as given; 0: match the target edfs
    std::int32_t& ifault;         // out: 0, 4, 16 or 999
    std::span<const std::int32_t, 3> ilink;  // 1 in element 1 or 2: log link for M or S
    bool observedInformation = true;    // off only in tests, to show what it buys
    bool continueFromNearLine = true;   // off only in tests, to show the road without it
    StepRules stepRules = StepRules::Long;  // Careful only in tests: the careful road alone
    bool carefulAfterLong = true;       // off only in tests, to show the long road alone
    IterationReport* report = nullptr;  // when given: what the road went through
};

// The edf of the spline next to a straight line, whose fit a model with straight-line
// curves continues from when it does not converge on its own road.
inline constexpr double NearLineEdf = 2.05;

// The single-precision 2 pi of the log-likelihood constant.
inline constexpr double TwoPi = 6.283185005187988;

// LOOPP: one whole fit. Writes the one-record file "monitor" and "hat.txt" in the
// current folder, each removed first and written whole or not at all as a new plain file
// (a pipe or a link left at either name is replaced, never opened or waited on),
// builds starting curves when asked, applies a power scale of age, and iterates. A fit
// whose M or S turns non-positive, or that runs away (no halving of a step mends it,
// or a result is no number), is tried once more from new starting curves on the
// log-normal start (L = 0), unless it started from just those, from the caller's target
// edfs (and, while they are matched, smoothing parameters); the retry's result stands
// only when it is a better outcome (0 before 4 before 16 before 999), and otherwise the
// first stands as it was, work array, arguments, "monitor" and "hat.txt" alike. A curve
// with target edf 0 is held at its start value throughout, also in the retry; one with
// target edf exactly 2 is the weighted straight line (it starts at the line of its
// starting curve). A model with such a line that ends at the outer limit (4) is
// continued from its neighbour, the same model with each line a spline of edf
// NearLineEdf fitted in one attempt from the call's entry: when the neighbour converges
// or ends at the outer limit, the model is fitted from its curves (as they are and,
// unless that converges, with the lines moved onto their weighted lines), and the
// better of these whose lines are straight stands when it is a better outcome, under
// the same rule. Status 999 when the fit runs away or cannot climb, when the age scale
// cannot be built, when "monitor" cannot be written, or when the backfitting or outer
// limit is below 1, a weight is negative or no number, or the records of a distinct age
// all weigh 0 (refused before anything is fitted). A fit the long step rules leave
// unconverged is made again from the call's entry with the careful ones (see
// StepRules); the careful result stands when it is a better outcome or, both at the
// outer limit, climbed higher.
void LOOPP(const Observations& obs, const WorkBlocks& blocks, const FitArguments& args);

}  // namespace splinelik
