/*
 * Rebuilds the working set and then its starting curves, two steps tied together by DataState: the
 * first sets it to 1, the second clears it after the library call. If that call throws, the flag
 * keeps its value, so stale curves still count as stale.
 */
#include "model/fit_data.h"

#include "data/data_columns.h"
#include "data/start_defaults.h"
#include "platform/numeric_libraries.h"

#include <lms/worklayout.h>

void PrepareFitData(AppState& state, std::int16_t buildGroups)
{
    DataStore& data = state.Data;
    WorkState& work = state.Work;
    ExtractFitData(data, work);
    if (data.DataColumnSet >= 2) {
        // The window shows the hourglass around this while a large list is built.
        if (buildGroups > 0)
            BuildGroupList(data, work);
        // Applies with buildGroups 0 too, since the extract has just rebuilt the working set and
        // the selection must be made on it again.
        if (data.DataGroupFilter == 1) {
            ApplyGroupSelection(data, work);
            BuildSelectedGroupList(data);
        }
    }
    // ExtractFitData left the ranges from before the limits; a set that shrank needs its own.
    if (work.WorkAgeLimited == 1 || work.WorkMeasureLimited == 1 || data.DataGroupFilter == 1) {
        numlib::ARRAYRANGE(work.WorkCount, work.WorkAge, work.WorkAgeMin, work.WorkAgeMax);
        numlib::ARRAYRANGE(work.WorkCount, work.WorkMeasure, work.WorkMeasureMin,
                           work.WorkMeasureMax);
    }
    data.DataState = 1;
}

void CalcStartCurves(AppState& state)
{
    WorkState& work = state.Work;
    FitState& fit = state.Fit;
    fit.FitRestart = 1;
    const std::int32_t maxng = work::maxDistinctAges(work.WorkCount);
    ResetUnusedFixedValues(fit);
    RoundWorkAges(work);
    BuildWeights(work);
    // The call reads the rounded ages and the weights, so both are prepared before it.
    numlib::STARTCURVE(work.WorkCount, work.WorkAgeCount, work.WorkAge, work.WorkMeasure,
                       work.WorkWeight, work.WorkIntArea, work.WorkRealArea, maxng, fit.FitAlpha,
                       fit.FitAlphaGiven, work.WorkAgeMin, work.WorkAgeMax, work.WorkMeasureMin,
                       work.WorkMeasureMax);
    state.Data.DataState = 0;
}

void ResetUnusedFixedValues(FitState& fit)
{
    // With edfs L 0, M 5 and S 3, FitFixed[L] stays as typed while M and S return to their
    // defaults.
    for (const Curve k : {L, M, S})
        if (fit.FitEdf[k] != 0.0)
            fit.FitFixed[k] = DefaultFixedValues[k];
}
