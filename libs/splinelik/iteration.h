#pragma once
// The penalised-likelihood iteration of the LMS fit (Fisher scoring of L, M and S with
// Gauss-Seidel backfitting of their smoothing splines) and the update of the smoothing
// parameters that matches each curve's target edf. Called by the driver LOOPP.

#include "fit.h"
#include "monitor.h"
#include "smoother.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

namespace splinelik {

// Private arrays of one fit, obtained once before anything in WORK changes.
struct PrivateArrays {
    explicit PrivateArrays(std::size_t ng);
    std::vector<double> yl, ym, ys;     // values each backfitting smooths
    std::vector<double> vkl, vkm, vks;  // second factors of the standard errors
    std::vector<double> flink;          // link factors, ng x 3, column-major
    std::vector<double> initD2, initHd; // discarded outputs of the starting smooths
    // Under step control: the curves on their fitting scale and their second derivatives
    // (ng x 3 each) as they stood at the start of the last outer step, from which a
    // step that lowered the penalised log-likelihood is halved, and the curves on the
    // response scale with their second derivatives at the end of a step that is tried
    // at half its length.
    std::vector<double> stepFrom, stepFromD2;
    std::vector<double> stepEnd, stepEndD2;
    // Under a log link: the curves on their fitting scale and their second derivatives
    // after the last backfitting cycle, to which a backfitting whose change of S grows
    // returns.
    std::vector<double> sweep, sweepD2;
    // The discarded smooth of a trial smoothing parameter, whose edf alone is wanted.
    std::vector<double> trialFit;
    // What the backfitting's smooths of L, M and S keep from one pass to the next: the
    // plans of this thread, kept from fit to fit so that their storage (some 100 bytes
    // a distinct age) is not obtained and returned again by every fit; they have room
    // for this fit's ages from the start. A plan is used only for the ages, standard
    // deviations and smoothing parameter it was made for.
    std::array<SmoothingPlan, 3>& plans;
};

// What the iteration takes from FIT's arguments, with the log-likelihood constant.
struct IterationControls {
    std::int32_t innerLimit = 10;  // backfitting cycles per outer cycle
    std::int32_t outerLimit = 20;
    double innerTol = 0.001;       // change of S that ends a backfitting
    double outerTol = 0.01;        // change of the penalised log-likelihood at convergence
    double edfTol = 0.05;
    std::int32_t ialpha = 0;
    std::array<std::int32_t, 3> ilink{};
    double power = 0.0, offset = 0.0;
    double logLikConst = 0.0;
    // A fault 16 will be retried by the driver from a log-normal start: stop at once
    // and leave no record.
    bool retryPending = false;
    // Under step control, change the length of an outer step that lowered the
    // penalised log-likelihood, or whose half or double does better. Only the tests
    // turn it off, to show what it prevents.
    bool halveSteps = true;
    // Under identity links, the step control of the log links (below at ITER): the
    // driver's retry of a fit that did not converge without it.
    bool stepControl = false;
    // Halve an outer step that diverges (its backfitting's change of S grows, or its
    // penalised log-likelihood is no number) back toward its start, up to
    // MaxDivergenceHalvings times, before the fit ends with 999: the driver's retry of
    // a fit that diverged without it.
    bool dampDivergence = false;
};

// The most halvings of one outer step, and the most doublings.
inline constexpr int MaxStepHalvings = 10;
// The most halvings of an outer step that diverged (its backfitting's change of S grew,
// or its penalised log-likelihood is not a finite number) before the fit ends with 999.
inline constexpr int MaxDivergenceHalvings = 10;
inline constexpr int MaxStepDoublings = 2;
// Under identity links with step control, the least share of its value at the start
// of an outer step that M or S may keep at any age: a step that shrinks either more
// than tenfold (a move of ln 10 on the log scale) has left the region where the
// scoring step can be trusted, and is halved.
inline constexpr double MinShareKeptPerStep = 0.1;

// A fall of the penalised log-likelihood from pllOld to pll that a log-link fit takes
// for divergence: more than half the old value's size, and more than the outer
// tolerance. A rise never is; nor is any change from a value smaller than the
// tolerance, whose half says nothing.
bool PenalisedLikelihoodDiverged(double pll, double pllOld, double outerTol);

// A growth of the backfitting change of S from dsOld to ds (both weighted sums over
// the ages) that a log-link fit takes for divergence: more than 1.5-fold, while the
// change per unit weight is at least the backfitting tolerance; or a change that is no
// number.
bool ChangeOfSDiverged(double ds, double dsOld, double totalWeight, double innerTol);

// What one attempt went through, for the driver and the tests.
struct IterationReport {
    bool diverged = false;       // 999 from a divergence test or a result that is not finite
    int halvings = 0;            // halvings of outer steps
    int doublings = 0;           // doublings of outer steps
    int edfResumed = 0;          // times the edf matching resumed after the targets were met
    int dampedSteps = 0;         // outer steps that diverged and were halved back instead
    std::vector<double> pll;     // penalised log-likelihood at the start of each outer cycle
    // Filled by the driver: attempts made (2 or 3 after retries) and the edfs the
    // first attempt left.
    int attempts = 0;
    std::array<double, 3> firstAttemptEdf{};
    // The result standing is that of the step-controlled retry of an identity-link
    // fit; then also the status and the penalised log-likelihoods of the attempt
    // without step control that it replaced.
    bool stepControlled = false;
    // The result standing is that of the continuation of a model with straight-line
    // curves from the fit of its neighbour at NearLineEdf.
    bool continuedFromNearLine = false;
    std::int32_t plainStatus = 0;
    std::vector<double> plainPll;
};

// ITER: one fit attempt from the curves in LG, MG, SG. Writes Z, the curves, the
// achieved edfs, alpha (while matching), result, D2, SE, ifault (0, 4, 16 or 999), the
// "hat.txt" records on 0 and 4, and the monitor record on 0, 4 and, unless a retry is
// pending, 16. On return XG holds the ages and XT the scale in use; result(5) is the
// age-scale switch it was entered with.
// With ialpha 0 the edfs are checked after every outer cycle, also once they have met
// their targets: one that drifts past the tolerance resumes the matching, so that a
// converged fit always has the edfs it was asked for. Under a log link, and under
// identity links with ctl.stepControl (step control):
// - while the edfs are matched, the smoothing parameter of each spline is set at the
//   start of the cycle so that its smoother meets the target edf under that cycle's
//   working weights (found by a search, not stepped toward it);
// - an outer step is judged by the penalised log-likelihood under the smoothing
//   parameters it was made with, against its start under the same parameters (the
//   start's roughness is that of the natural spline through its values). A step that
//   lowered it is halved (up to MaxStepHalvings times); then a step whose half does
//   better is halved while that holds (up to MaxStepHalvings times), and a step whose
//   double does better is doubled while that holds (up to MaxStepDoublings times). A
//   start that is not a curve set of the model (a constant curve that is not constant)
//   is not compared with;
// - the divergence test compares the step with its start in the same way;
// - under identity links only: a step that takes M or S at some age to or below
//   MinShareKeptPerStep of its value at the step's start is first halved until it
//   does not (up to MaxStepHalvings times).
// The divergence test of the backfitting's change of S applies under a log link only.
// With ctl.dampDivergence, a step that diverges is first halved back toward its start
// (up to MaxDivergenceHalvings times): one whose likelihood is no number until it is
// one; one whose backfitting's change of S grew from the backfitting cycle before the
// growth, until its likelihood is a number that the divergence test (against the
// step's start) does not take for a fall. Such a cycle measures no edfs, and the fit
// settles again before it may converge. 999 only when the halved steps still diverge.
// A curve with target edf exactly 2 is fitted as the weighted straight line of its
// working values (edf 2, no smoothing parameter searched or stepped).
void ITER(const Observations& obs, const WorkBlocks& b, std::span<double, 3> edf,
          std::span<double, 3> alpha, std::span<double, 6> result, std::int32_t& ifault,
          const IterationControls& ctl, PrivateArrays& p, std::ostream& hat, MonitorRecord& record,
          IterationReport& report);

// UPD: one step of a curve's smoothing parameter toward its target edf, along a slope
// of ln(alpha) against ln(edf) that starts at -5 and is then averaged with the secant
// slope, weighted by the change in edf. Targets below 2 need no step.
struct EdfMatching {
    std::int32_t ICNT = 0;  // updates so far: 0, 1, or 2 for any later one
    double BSL = 0.0;       // slope of ln(alpha) against ln(edf)
    double AOLD = 0.0;      // alpha and edf at the previous update
    double EOLD = 0.0;
};
void UPD(EdfMatching& m, double target, double& alpha, double edf);

}  // namespace splinelik
