#pragma once
// The model: fit settings, the flags around a fit, the results of the last fit at the
// distinct ages and per observation, the Q tests and the edf loop's run table.
// Written by the model dialog, the fit run, the start-up defaults and the System File
// reader; read by the statistics, the charts and the file writers.

#include "data/array2d.h"
#include "data/shared_types.h"

#include <array>
#include <cstdint>
#include <vector>

// What the last successful fit used, taken when its results are copied out of WORK.
// Every computation on the fit results reads these and never the working set or the
// dialog's current settings, which later edits change: the results stay tied to the
// data and the scale they were fitted on. The names are those of the originals.
struct FitSnapshot {
    std::int32_t WorkCount = 0;     // N, the length of FitZ and FitZQuantile
    std::int32_t WorkAgeCount = 0;  // NG, the length of every array at the distinct ages
    double WorkAgeMin = 0.0;        // first and last distinct age
    double WorkAgeMax = 0.0;
    double FitAgeScale = 0.0;       // 0 original, 1 rescaled, -1 transformed age
    double FitAgePower = 0.0;
    double FitAgeOffset = 0.0;
    std::array<double, 4> FitEdf{};         // achieved edfs [L], [M], [S]
    std::array<std::int32_t, 4> FitLink{};  // 1 = that curve was fitted on the log scale
    std::uint64_t WorkGeneration = 0;       // WorkState::WorkGeneration of the fitted set
};

struct FitState {
    // Settings, per curve [L], [M], [S]; [0] unused.
    // Target edf in, achieved edf out: below 1 fixed, 1 to below 2 constant, 2 linear,
    // above 2 spline.
    std::array<double, 4> FitEdf{};
    // The edfs the last fit aimed at: what the model dialog's boxes (or the edf loop, or
    // the System File read) handed to it, before the fit replaced FitEdf by the edfs it
    // reached. A model is kept and reopened at these, so that a fit aimed at 5 that
    // reached 4.96 reopens at 5 and does not drift at each save and open.
    std::array<double, 4> FitEdfAimed{};
    std::array<double, 4> FitFixed{};    // value of a curve held fixed (edf below 1)
    std::array<double, 4> FitAlpha{};    // smoothing parameters
    std::array<std::int32_t, 4> FitLink{};  // 1 log link, 0 identity; [L] not used by the fit
    // 0 original age, 1 rescaled age, -1 transformed age.
    double FitAgeScale = 0.0;
    double FitAgeScaleLast = 0.0;   // XILAST: the scale the transformed ages in WORK were built for
    double FitAgeScaleSaved = 0.0;  // the scale in force before the velocity switched it to -1
    double FitAgePower = 0.0;       // -3..3, 0 = logarithm
    double FitAgeOffset = 0.0;      // added to age before the power
    // Linear map of u, the power (or log) of age, back onto the age range:
    // t = FitAgeScaleSlope * u + FitAgeScaleIntercept.
    double FitAgeScaleSlope = 0.0;
    double FitAgeScaleIntercept = 0.0;
    // [1] inner cycles, [2] outer cycles, [3] status preset handed to the fit; [0] unused.
    std::array<std::int32_t, 4> FitLimits{};
    // [1] not read by the fit, [2] inner, [3] outer, [4] edf tolerance; [0] unused.
    std::array<double, 5> FitTolerances{};
    std::int32_t FitSpareSetting = 0;  // kept with the limits, never read

    // Flags between the model dialog, its checks and the fit run.
    std::int32_t FitRestart = 0;     // ISTART: 1 = the next fit builds new starting curves
    std::int32_t FitAlphaGiven = 0;  // IALPHA: 1 = FitAlpha is used as given
    std::int32_t FitFirst = 0;       // 1 = the next fit is the first of the model
    std::int16_t FitDone = 0;        // 1 = a fit was made for the current data
    std::int16_t FitFailed = 0;      // 1 = the last fit failed or has no deviance
    std::int16_t FitOutOfDate = 0;   // 1 = the data changed after the last fit
    // 1 = that curve's edf or fixed value was typed since it was last checked.
    std::int16_t FitEditedL = 0;
    std::int16_t FitEditedM = 0;
    std::int16_t FitEditedS = 0;
    // 1 = the dialog's inputs must be checked and stored again before the next fit.
    std::int16_t FitRecheckL = 0;
    std::int16_t FitRecheckM = 0;
    std::int16_t FitRecheckS = 0;

    // RESULT of the fit, [1..6]: log-likelihood without its constant, the penalties of
    // L, M and S, the penalised log-likelihood, the age-scale value; [0] unused.
    std::array<double, 7> FitResult{};

    // The settings and sizes behind the results below; WorkCount 0 = no results yet.
    FitSnapshot FitUsed;

    // Results at the distinct ages, resized to 0..WorkAgeCount before each copy out of
    // WORK; element 0 unused.
    std::vector<double> FitAge = std::vector<double>(1);   // ascending distinct ages
    std::vector<double> FitAgeT = std::vector<double>(1);  // the same on the fitting scale
    std::vector<double> FitL = std::vector<double>(1);
    std::vector<double> FitM = std::vector<double>(1);
    std::vector<double> FitS = std::vector<double>(1);
    // Second derivatives of the L, M and S splines with respect to the fitting scale.
    std::vector<double> FitLCurv = std::vector<double>(1);
    std::vector<double> FitMCurv = std::vector<double>(1);
    std::vector<double> FitSCurv = std::vector<double>(1);
    std::vector<double> FitLSe = std::vector<double>(1);
    std::vector<double> FitMSe = std::vector<double>(1);
    std::vector<double> FitSSe = std::vector<double>(1);
    std::vector<double> FitMSlope = std::vector<double>(1);     // dM/dt
    std::vector<double> FitMVelocity = std::vector<double>(1);  // dM/dx
    std::vector<double> FitMAccel = std::vector<double>(1);     // d2M/dx2

    // Results per working record, resized to 0..WorkCount; element 0 unused.
    std::vector<double> FitPointAgeT = std::vector<double>(1);  // age on the fitting scale
    std::vector<double> FitZ = std::vector<double>(1);
    std::vector<double> FitZQuantile = std::vector<double>(1);  // expected normal quantile
    // The age and the data-grid row number of each record as the fit saw them (WorkAge,
    // WorkRowNo when the results were copied): the charts of z-scores draw and identify
    // from these, never from a working set edited or rebuilt since the fit.
    std::vector<double> FitPointAge = std::vector<double>(1);
    std::vector<std::int32_t> FitPointRowNo = std::vector<std::int32_t>(1);
    double FitZMin = 0.0;
    double FitZMax = 0.0;

    // Q tests: FitQTable(t, G), t = 1 mean, 2 variance, 3 skewness, 4 kurtosis, for
    // G = 1..FitQGroups age groups; bounds (1..4, 1..FitQGroups), handed whole to GOFSTAT.
    Array2D<double> FitQTable;
    std::int32_t FitQGroups = 0;
    std::int32_t FitQMinGroups = 0;

    // Edf loop. Loop ranges: whole-number first and last edf of each curve.
    std::int16_t FitLoopMode = 0;  // 1 = the Fit button runs the edf loop
    std::int16_t FitLoopLFrom = 0;
    std::int16_t FitLoopLTo = 0;
    std::int16_t FitLoopMFrom = 0;
    std::int16_t FitLoopMTo = 0;
    std::int16_t FitLoopSFrom = 0;
    std::int16_t FitLoopSTo = 0;
    // Run table, bounds (0..runs, 0..3), rows and columns used from 1:
    // FitLoopCrit(r, 1) the chosen criterion, (r, 2) penalised, (r, 3) global deviance;
    // FitLoopEdf(r, 1..3) the edfs of L, M, S of run r.
    Array2D<double> FitLoopCrit{0, 0, 0, 3};
    Array2D<std::int16_t> FitLoopEdf{0, 0, 0, 3};
    std::vector<std::int16_t> FitLoopNotConv = std::vector<std::int16_t>(1);  // 1 = run r did not converge
};
