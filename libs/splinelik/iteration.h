#pragma once
// The penalised-likelihood iteration of the LMS fit (scoring steps of L, M and S with
// Gauss-Seidel backfitting of their smoothing splines, each step judged by the
// penalised log-likelihood) and the search for the smoothing parameters that meet each
// curve's target edf. Called by the driver LOOPP.

#include "fit.h"
#include "information.h"
#include "monitor.h"
#include "smoother.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

namespace splinelik {

// Private arrays of one fit, obtained once before anything in WORK changes and
// returned with it: nothing of a fit outlives its call.
struct PrivateArrays {
    PrivateArrays(std::size_t n, std::size_t ng);
    std::vector<double> yl, ym, ys;     // values each backfitting smooths
    std::vector<double> vkl, vkm, vks;  // second factors of the standard errors
    std::vector<double> flink;          // link factors, ng x 3, column-major (L's are 1)
    std::vector<double> initD2;         // second derivatives of the starting smooths, not kept
    // Leverages no one reads: of the starting smooths, and of the smooths that only
    // measure an edf (a trial smoothing parameter).
    std::vector<double> unreadLeverages;
    // Each observation's ln y and weight (n each), in the order of the ages (that of
    // idx), taken at the fit's first scores: each scores takes ln(y/M) as ln y - ln M,
    // reading both in turn rather than from all over the data.
    std::vector<double> logY, weight;
    bool recordsTaken = false;
    // The observed information per unit weight of each age at the last scores (ng),
    // summed in the same pass as the scores.
    std::vector<Information> observed;
    // The information each scoring step is sized by: its diagonal (ng x 3) and the
    // standard deviations of the working values it gives (ng x 3). The expected
    // information and its standard deviations, which size the smoothers' edfs and the
    // standard errors, stay in the WORK blocks.
    std::vector<double> stepInfo, stepSd;
    // The curves on their fitting scale and their second derivatives (ng x 3 each) as
    // they stood at the start of the last outer step, from which a step that lowered
    // the penalised log-likelihood is halved.
    std::vector<double> stepFrom, stepFromD2;
    // The curves and second derivatives at the end of the last outer step, to which a
    // trial past that end returns.
    std::vector<double> stepEnd, stepEndD2;
    // Under a log link: the curves and their second derivatives after the last
    // backfitting cycle, to which a backfitting whose change of S grows returns.
    std::vector<double> sweep, sweepD2;
    // The discarded smooth of a trial smoothing parameter or of the measuring pass.
    std::vector<double> trialFit, trialD2;
    // What the backfitting's smooths of L, M and S keep from one pass to the next
    // (see SmoothingPlan), with room for this fit's ages from the start.
    std::array<SmoothingPlan, 3> plans;
};


// What the iteration takes from FIT's arguments, with the log-likelihood constant.
struct IterationControls {
    std::int32_t innerLimit = 10;  // backfitting cycles per outer cycle
    std::int32_t outerLimit = 20;
    double innerTol = 0.001;       // change of S per unit weight that ends a backfitting
    double outerTol = 0.01;        // change of the penalised log-likelihood per unit of
                                   // mean weight at convergence
    double edfTol = 0.05;
    std::int32_t ialpha = 0;
    std::array<std::int32_t, 3> ilink{};
    double power = 0.0, offset = 0.0;
    double logLikConst = 0.0;
    // Size the scoring steps by the observed information where it curves more than
    // the expected one. Only the tests turn it off, to show what it buys.
    bool observedInformation = true;
    StepRules stepRules = StepRules::Long;
};

// The most halvings of one outer step, of a step that diverged (its backfitting's
// change of S grew, or its penalised log-likelihood is not a finite number).
inline constexpr int MaxStepHalvings = 10;
// The largest factor by which one outer step may change M or S at any age: a step that
// changes either more than tenfold has left the region where the scoring step can be
// trusted, and is halved.
inline constexpr double MaxChangePerStep = 10.0;
// The centiles, CentileZ standard deviations either side of the median, whose changes
// with the median's tell whether a step moved the fitted distribution.
inline constexpr double CentileZ = 2.0;
// Whole steps whose gains of the penalised log-likelihood shrink by no more than this
// ratio from one to the next creep along a flat direction of the likelihood; the step
// is then taken on past its end (see ITER).
inline constexpr double CreepingGainRatio = 0.25;
// The farthest such a step is taken: this many times its own length.
inline constexpr double MostStepExtension = 64.0;
// The least curvature of a scoring step in any direction, as a share of the expected
// information's: steps go at most 1 / this times further than the expected
// information's would. Where the observed information is nearly flat (L and S
// trading off, a ridge of the likelihood) a larger share keeps the steps short, and
// the fit creeps along the ridge a fraction of the way a cycle; the trust limit and
// the halvings guard the longer steps.
inline constexpr double LeastStepCurvature = 0.01;
// The least curvature of a careful step: its steps go at most five times further than
// the expected information's.
inline constexpr double CarefulStepCurvature = 0.2;

// A growth of the backfitting change of S from dsOld to ds (both weighted sums over
// the ages) that a log-link fit takes for divergence: more than 1.5-fold, while the
// change per unit weight is at least the backfitting tolerance; or a change that is no
// number.
bool ChangeOfSDiverged(double ds, double dsOld, double totalWeight, double innerTol);

// What one attempt went through, for the driver and the tests.
struct IterationReport {
    bool diverged = false;  // 999 from a runaway, a step no halving mends, or a result that is no number
    bool frozen = false;    // 999 because no halving of a step raised the penalised log-likelihood
    int halvings = 0;       // halvings of outer steps
    int searches = 0;       // searches for a smoothing parameter
    int extensions = 0;     // whole steps taken on past their end (see ITER)
    int shortened = 0;      // moves of a smoothing parameter shortened to its round's slope
    // The largest change of M or S at any age that a step made, taken on past its end or
    // not, as the absolute logarithm of its ratio: at most ln MaxChangePerStep.
    double largestStepChange = 0.0;
    std::vector<double> pll;  // penalised log-likelihood at the start of each outer cycle
    // Filled by the driver: attempts made, whether the result standing is that of the
    // retry from the log-normal start, of the continuation of a model with straight
    // lines from the fit of its neighbour at NearLineEdf, or of the careful steps.
    int attempts = 0;
    bool fromLogNormalStart = false;
    bool continuedFromNearLine = false;
    bool carefulRoad = false;
};

// ITER: one fit attempt from the curves in LG, MG, SG. Writes Z, the curves, the
// achieved edfs, alpha, result, D2, SE, ifault (0, 4, 16 or 999) and the monitor
// record on 0, 4 and 16. On return XG holds the
// ages and XT the scale in use; result(5) is the age-scale switch it was entered with.
//
// Each outer cycle makes one step: the scores at the curves, each curve's working
// value by the step information (above), and the backfitting of the three smooths.
// With ialpha 0, each spline's smoothing parameter is set at the start of a step so
// that its smoother meets the target edf under that step's expected information: by a
// search when its edf has left the edf tolerance of the target, and, once a whole step
// moved the fitted distribution by less than ten times the backfitting tolerance (near
// the maximum), when it has left a tenth of the tolerance; with ialpha 1 alpha is used
// as given. A search that finds the edf carried past its target by the curves following
// the last search's alpha moves the alpha by the slope that round showed, a shorter
// move, so that alpha and curves settle rather than overshoot each other in turn. A
// curve with target edf exactly 2 is fitted as the weighted straight line of its
// working values.
//
// A step is judged at the start of the next cycle by the penalised log-likelihood
// under the smoothing parameters it was made with, against its start under the same
// parameters (the start's roughness is that of its second derivatives, or of the
// natural spline through its values where no smooth on these knots made it; a start
// that is not a curve set of the model is not compared with). A step that took M or S
// beyond a tenfold change at some age (or to 0 or below) is first halved until it does
// not. A step that lowered the penalised
// log-likelihood by the outer tolerance, or whose likelihood is no number, is halved
// back toward its start, up to MaxStepHalvings times; a step no halving raises ends
// the attempt with 999 (frozen: the fit cannot climb from here). Under a log link a
// backfitting whose change of S grows past the divergence test stands where the cycle
// before the growth left it, halved toward the step's start while it is worse.
//
// Along a flat direction of the likelihood (a ridge where L and S trade against each
// other, or lines fitted through curved data) whole steps each go only a small part of
// the way, and the gains of successive steps shrink by a steady ratio r. With the long
// steps, when two whole steps in a row gained with r at least CreepingGainRatio, the
// last one is taken on past its end: to where such steps would end, 1/(1 - sqrt(r))
// times its length (at most MostStepExtension), and to the top of the parabola of the
// penalised
// log-likelihood through its start, its end and that point, where that lies elsewhere
// past the end. The better of the two stands when it is better than the end; else the
// curves stay at the end. The test of convergence below is made on plain steps only.
//
// The fit has converged (0) when a step taken whole, made with smoothing parameters
// that meet the targets within a tenth of the edf tolerance (or those given), changed
// the penalised log-likelihood by less than the outer tolerance and moved the fitted
// distribution by less than the backfitting tolerance: the mean over the ages, by
// weight, of the largest relative change of the median and of the centiles two
// standard deviations either side. The tolerances of the likelihood and of the
// backfitting are per unit of the mean weight, so that the weights' scale changes
// nothing. Status 4 when the outer limit came first: the last step is judged as any
// other, so that status 4 is a fit still climbing when the limit came. The edfs and the
// standard errors of a finished fit come from a last pass of the smooths
// under the expected information at its curves, which it leaves as they are.
void ITER(const Observations& obs, const WorkBlocks& b, std::span<double, 3> edf,
          std::span<double, 3> alpha, std::span<double, 6> result, std::int32_t& ifault,
          const IterationControls& ctl, PrivateArrays& p, MonitorRecord& record,
          IterationReport& report);

}  // namespace splinelik
