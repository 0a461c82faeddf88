#pragma once
// The model dialog's comparison of the fit just made with the one before it: the chosen
// deviance criterion and the edfs of both, and the changes between them, as the lines
// of a fixed-pitch caption. Called after every fit and when the criterion changes.

#include "data/fit_state.h"
#include "data/mon_state.h"

#include <QString>

#include <cstdint>

// mode 1 after a new history line: the compared lines move on (MonLinePrev takes
// MonLineLast, MonLineLast the newest line); mode 0 redraws them for a new criterion.
// Returns the caption: six lines separated by line feeds (the last without one).
// crit, pDev and gDev receive the criterion value and the deviances of the current line
// (NoCriterionValue each for a line without deviances; unchanged when there is no
// current line). FitFailed becomes 1 when the current line has no deviance, else 0.
QString GetSLH12(MonState& mon, FitState& fit, std::int16_t mode, double& crit, double& pDev,
                 double& gDev);
