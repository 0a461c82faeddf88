#include "model/data_weighting.h"

#include "model/fit_data.h"

WeightChange ApplyWeighting(AppState& app, std::int16_t mode, DataChangeHost& host)
{
    WorkState& work = app.Work;
    const std::int16_t old = work.WorkWeightMode;
    if (mode == old)
        return WeightChange::None;
    work.WorkWeightMode = mode;
    WeightChange change = WeightChange::Rescaled;
    if ((old == WeightsIgnored) != (mode == WeightsIgnored)) {
        PrepareFitData(app, 0);
        host.RefreshAfterDataChange();
        change = WeightChange::Rebuilt;
    } else {
        // The next fit builds the new fitting weights with its starting curves; results
        // of the old weights no longer belong to this working set.
        app.Data.DataState = 1;
        ++work.WorkGeneration;
        app.Fit.FitOutOfDate = 1;
        host.MarkWindowsOutOfDate();
    }
    host.DisableSaveItems();
    return change;
}
