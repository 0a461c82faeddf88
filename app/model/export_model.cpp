/*
 * Passes each export step on to the free functions of the curve code with the parts of the state
 * they need, and turns a CalcError from two of the three steps into a false return.
 */
#include "model/export_model.h"

#include "data/app_state.h"
#include "model/checked_math.h"
#include "model/curve_at_age.h"
#include "model/curve_interp.h"

void FittedExportModel::CalcExportAgeRange(AppState& state)
{
    ::CalcExportAgeRange(state.Fit, state.Exp);
}

bool FittedExportModel::TransformDistinctAges(AppState& state)
{
    // The leading :: is needed: the plain name would find this member, which takes an AppState.
    try {
        ::TransformDistinctAges(state.Fit);
    } catch (const CalcError&) {
        return false;
    }
    return true;
}

bool FittedExportModel::ValuesAtAge(AppState& state, std::int16_t kind, double x, std::int32_t& k)
{
    try {
        switch (kind) {
        case ExportLMS: CalcLMSAtAge(state.Fit, state.Exp, x, k); break;
        case ExportCentiles: CalcCentilesAtAge(state.Fit, state.Cent, state.Exp, x, k); break;
        case ExportLMSCentiles: CalcLMSCentilesAtAge(state.Fit, state.Cent, state.Exp, x, k); break;
        case ExportSE: CalcSEAtAge(state.Fit, state.Exp, x, k); break;
        default: return false;
        }
    } catch (const CalcError&) {
        return false;
    }
    return true;
}
