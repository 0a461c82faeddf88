/*
 * Copies a finished fit out of the library's work arrays into vectors held by FitState, and guards
 * later reads of them. The counts N and NG go into FitUsed first and size the vectors; the checks
 * then measure the vectors against that snapshot, not against the working set, which may have been
 * rebuilt since. Records and ages are counted from 1, so the vectors have one element more than
 * the count.
 */
#include "model/fit_results.h"

#include "model/checked_math.h"
#include "model/curve_interp.h"
#include "platform/numeric_libraries.h"

#include <vector>

namespace {

void resize(std::vector<double>& a, std::int32_t last)
{
    // Also wipes what an earlier fit left; last 5 gives six zeros, elements 0 to 5.
    a.assign(static_cast<std::size_t>(last) + 1, 0.0);
}

}  // namespace

void CopyFitResults(const WorkState& work, FitState& fit)
{
    FitSnapshot& used = fit.FitUsed;
    used.WorkCount = work.WorkCount;
    used.WorkAgeCount = work.WorkAgeCount;
    used.WorkAgeMin = work.WorkAgeMin;
    used.WorkAgeMax = work.WorkAgeMax;
    used.FitAgeScale = fit.FitAgeScale;
    used.FitAgePower = fit.FitAgePower;
    used.FitAgeOffset = fit.FitAgeOffset;
    used.FitEdf = fit.FitEdf;
    used.FitLink = fit.FitLink;
    used.WorkGeneration = work.WorkGeneration;

    const std::int32_t n = used.WorkCount;
    const std::int32_t ng = used.WorkAgeCount;
    for (auto* a : {&fit.FitAge, &fit.FitAgeT, &fit.FitL, &fit.FitM, &fit.FitS, &fit.FitLCurv,
                    &fit.FitMCurv, &fit.FitSCurv, &fit.FitLSe, &fit.FitMSe, &fit.FitSSe,
                    &fit.FitMVelocity, &fit.FitMAccel, &fit.FitMSlope})
        resize(*a, ng);
    for (auto* a : {&fit.FitZ, &fit.FitZQuantile, &fit.FitPointAgeT})
        resize(*a, n);

    // The vectors must have their sizes before this call fills them. Velocity, acceleration and
    // slope are not passed, so they hold no values from the fit before.
    numlib::AUTOSAVE(n, ng, work.WorkRealArea, work.WorkIntArea, fit.FitResult, fit.FitPointAgeT,
                     fit.FitZ, fit.FitAge, fit.FitAgeT, fit.FitL, fit.FitM, fit.FitS, fit.FitLCurv,
                     fit.FitMCurv, fit.FitSCurv, fit.FitLSe, fit.FitMSe, fit.FitSSe);
    TransformDistinctAges(fit);

    // The z-score charts' own copy of the records' ages and rows, taken with the z-scores.
    fit.FitPointAge.assign(static_cast<std::size_t>(n) + 1, 0.0);
    fit.FitPointRowNo.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        fit.FitPointAge[static_cast<std::size_t>(i)] = work.WorkAge[static_cast<std::size_t>(i)];
        fit.FitPointRowNo[static_cast<std::size_t>(i)] = work.WorkRowNo[static_cast<std::size_t>(i)];
    }
}

void CheckFitArrays(const FitState& fit, std::int32_t minAges)
{
    const std::int32_t ng = fit.FitUsed.WorkAgeCount;
    const std::int32_t n = fit.FitUsed.WorkCount;
    if (ng < minAges || n < 1)
        throw CalcError(CalcError::SubscriptOutOfRange);
    // NG is the highest index read, so with NG 5 a vector of five elements is too short and six
    // are enough.
    for (const auto* a : {&fit.FitAge, &fit.FitAgeT, &fit.FitL, &fit.FitM, &fit.FitS,
                          &fit.FitLCurv, &fit.FitMCurv, &fit.FitSCurv, &fit.FitLSe, &fit.FitMSe,
                          &fit.FitSSe, &fit.FitMVelocity, &fit.FitMAccel, &fit.FitMSlope})
        checkIndex(ng, a->size());
    checkIndex(n, fit.FitZ.size());
    checkIndex(n, fit.FitZQuantile.size());
}

std::span<const double> DistinctAges(const FitState& fit)
{
    CheckFitArrays(fit);
    // The count is NG + 1 to take in element 0; asking a span for more elements than it has is
    // undefined, hence the check first.
    return std::span(fit.FitAge).first(static_cast<std::size_t>(fit.FitUsed.WorkAgeCount) + 1);
}
