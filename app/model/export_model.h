#pragma once
// The fitted model as the export file and the export dialog see it: the age grid and
// the curve values at given ages of the last fit. Made by the File menu's export road.

#include "data/export_file.h"

// An arithmetic failure of the evaluation (the logarithm of a non-positive age plus
// offset, an index outside the fit's arrays) makes the step report false, so the
// writer keeps the old file and shows its message.
class FittedExportModel : public ExportModel {
public:
    void CalcExportAgeRange(AppState& state) override;
    bool TransformDistinctAges(AppState& state) override;
    bool ValuesAtAge(AppState& state, std::int16_t kind, double x, std::int32_t& k) override;
};
