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
    bool halveSteps = true;             // off only in tests, to show what halving prevents
    bool retryWithStepControl = true;   // off only in tests, to show what the retry keeps
    bool retryWithHalvedSteps = true;   // off only in tests, to show the road without it
    bool continueFromNearLine = true;   // off only in tests, to show the road without it
    IterationReport* report = nullptr;  // when given: what the last attempt went through
};

// The edf of the spline next to a straight line, whose fit a model with straight-line
// curves continues from when it does not converge on its own road.
inline constexpr double NearLineEdf = 2.05;

// The single-precision 2 pi of the log-likelihood constant.
inline constexpr double TwoPi = 6.283185005187988;

// LOOPP: one whole fit. Writes the one-record file "monitor" (emptied first) and
// the per-age records of "hat.txt" in the current folder, builds starting curves
// when asked, applies a power scale of age, iterates, and retries once from a
// log-normal start when M or S turns non-positive or when the fit runs away (a
// divergence test under a log link, or a likelihood that is no number); the retry
// starts from the caller's target edfs (and, while they are matched, smoothing
// parameters). A fit that still runs away is tried again with each diverging step
// halved back toward its start, from the caller's starting power and then from the
// log-normal start. Under identity links a fit that then ends with 4, 16 or a runaway
// 999 is tried once more with the step control of the log links, from new starting
// curves on the caller's starting power (a curve to be fitted as a constant starting
// at their weighted mean). Each of these later retries replaces the standing result
// only when it is a better outcome (0 before 4 before 16 before 999); otherwise the
// standing one stays as it was, work array, arguments, "monitor" and "hat.txt" alike.
// A curve with target edf 0 is held at its start value throughout, also in the
// retries; one with target edf exactly 2 is the weighted straight line (under identity
// links it starts at the line of its starting curve). A model with such a line that
// still ends with 4, 16 or 999 is continued from its neighbour, the same model with
// each line a spline of edf NearLineEdf fitted on its own road from the call's entry
// (and, when that fails, once more from straight starting curves for the lines):
// when the neighbour converges or ends at the outer limit, the model is fitted from
// its curves (as they are, and with the lines moved onto their weighted lines; plain
// and with step control), and the best of these whose lines are straight (edf 2,
// second derivative 0) replaces the standing result only when it is a better outcome,
// under the same rule as the retries. Status 999 when the fit
// diverges, when a result is not finite, when the age scale cannot be built or when
// "monitor" cannot be written.
void LOOPP(const Observations& obs, const WorkBlocks& blocks, const FitArguments& args);

}  // namespace splinelik
