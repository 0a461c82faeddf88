#pragma once
// Simulated LMS data and a fit run through the shared libraries, as the program calls
// them: STARTCURVE prepares the work arrays, FIT fits, both on the program's arrays
// (element 0 unused).

#include "data/work_state.h"
#include "iteration.h"

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace splinelik::test {

struct LmsCurves {
    std::function<double(double)> l, m, s;
};

struct LmsData {
    std::int32_t n = 0;
    std::vector<double> x{-999}, y{-999}, w{-999};  // element 0 unused
};

// n records with ages uniform on [0, 10] rounded to ageStep (0 keeps them
// continuous), measurements from the Box-Cox normal of the curves, weights 1.
LmsData simulate(std::int32_t n, double ageStep, unsigned seed, const LmsCurves& curves);

// Adds one record of the given age, its measurement from the Box-Cox normal of the
// curves (log-normal where L is 0), drawn with normal from rng.
void addRecord(LmsData& d, double age, const LmsCurves& curves, std::mt19937_64& rng,
               std::normal_distribution<double>& normal);

// The same over ages 0 to 20 (in steps of ageStep): the curves are functions of age
// on that range.
LmsData simulateOverTwentyYears(std::int32_t n, double ageStep, unsigned seed, const LmsCurves& curves);

// A data set of fixtures/cases: one "age measurement [weight]" line a record.
LmsData readCaseFile(const std::string& name);

// The same with its ages rounded as the program rounds the ages of a set it has read,
// so that the set is fitted as the program fits it.
LmsData readRoundedCaseFile(const std::string& name);

// The smooth curves the tests and the benchmark simulate from.
LmsCurves referenceCurves();

struct FitRun {
    WorkState work;
    std::int32_t n = 0, ng = 0;
    std::array<double, 4> edf{0, 3, 5, 3}, alpha{}, start{0, 1, 0, 0};
    std::array<double, 7> result{};
    std::array<std::int32_t, 4> itlim{0, 10, 20, 99}, ilink{0, 0, 0, 0};
    std::array<double, 5> tol{0, 5.0, 0.001, 0.01, 0.05};
    double xilast = 0.0, xi = 0.0, power = 1.0, offset = 0.0;
    std::int32_t istart = 1, ialpha = 0, ifault = 0;

    // STARTCURVE over the data; sets ng, alpha and istart = 1.
    void prepare(const LmsData& d);
    // FIT with the current settings.
    void fit(const LmsData& d);
    // The same fit through the library's driver itself, which reports what its road
    // went through and can leave out the observed information of the scoring steps or
    // the continuation of a straight-line model from its neighbour, or take the careful
    // steps alone.
    void fitDirect(const LmsData& d, IterationReport& report, bool observedInformation = true,
                   bool continueFromNearLine = true, StepRules stepRules = StepRules::Long,
                   bool carefulAfterLong = true);
    // The same along one road: the library's whole road (the long steps, then the careful
    // ones where the long steps leave the fit unconverged), or one of its step rules alone.
    enum class Road { Whole, LongAlone, CarefulAlone };
    void fitAlong(const LmsData& d, IterationReport& report, Road road);

    std::span<double> block(work::Block b, std::int32_t columns = 1);
    std::span<double> z();
    std::span<const std::int32_t> igrp() const;
};

// The penalised deviance of the fit that stands: -2 times its penalised log-likelihood
// with the constant the library leaves out of RESULT (that of the monitor record).
double penalisedDeviance(const FitRun& r, const LmsData& d);

// A converged fit continued from its own result with its smoothing parameters held
// (ISTART 0, IALPHA 1, the same targets): the same penalised likelihood, so that a fit
// at its maximum converges again and moves its penalised deviance by less than 0.1.
// r holds the continuation afterwards.
void expectStaysPut(FitRun& r, const LmsData& d, const std::array<double, 4>& targets);

// Each spline curve's achieved edf within the fit's edf tolerance of its target.
void expectTargetsMet(const FitRun& r, const std::array<double, 4>& targets);

// Expects M and S of a fit within four of their standard errors of the true curves
// at every distinct age.
void expectWithinFourStandardErrors(FitRun& r, const LmsCurves& truth);

// The fields of a monitor record.
struct MonitorFields {
    std::array<double, 3> edf{};
    std::string deviance;  // columns 22-33 as text
    double penalised = 0.0;
    int cycles = 0;
    double global = 0.0;
};
MonitorFields parseMonitor(const std::string& record);

}  // namespace splinelik::test
