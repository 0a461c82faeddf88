#include "model/fit_preconditions.h"

#include "model/fit_data.h"

#include <lms/worklayout.h>

#include <QString>

namespace {

const QString NotEnoughMemoryText = QStringLiteral("Not enough memory to run LMS.");

}  // namespace

void CheckData(AppState& state, Messages& messages, std::int16_t& cancel)
{
    const auto refuse = [&](const QString& text) {
        messages.show(text, ProgramTitle);
        cancel = 1;
    };
    const WorkState& work = state.Work;
    if (state.Data.DataRowCount < MinFitRecords || work.WorkCount < MinFitRecords) {
        refuse(NotEnoughDataText);
        return;
    }
    if (state.Data.DataState == 1)
        CalcStartCurves(state);
    // Tested before every fit: the starting curves may come from a System File just
    // read, with no fit since. N + 42 NG must stay within WORK.
    if (work.WorkAgeCount > work::maxDistinctAges(work.WorkCount)) {
        refuse(NotEnoughMemoryText);
        return;
    }
    if (work.WorkAgeMin == work.WorkAgeMax || work.WorkMeasureMin == work.WorkMeasureMax)
        refuse(NoVariationText);
}
