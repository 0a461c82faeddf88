/*
 * Simulates or reads a set of records, runs a fit on it and checks the outcome for the tests. A
 * set goes first through prepare, which fills the work arrays and sets n and ng; the fits and the
 * block accessors rely on both. fit then goes through the shared library's FIT, while fitDirect
 * hands views of the same members to LOOPP and can vary its step rules. Either way the results
 * stay in the FitRun, where the expect helpers read them. Arrays leave element 0 unused, so loops
 * and views begin at 1.
 */
#include "fit_support.h"

#include "data/data_columns.h"
#include "platform/numeric_libraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace splinelik::test {

LmsData simulate(std::int32_t n, double ageStep, unsigned seed, const LmsCurves& curves)
{
    // One generator serves ages and measurements in turn, so a seed fixes the whole set, and an
    // extra draw anywhere changes every later record.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> age(0.0, 10.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    LmsData d;
    d.n = n;
    for (std::int32_t i = 0; i < n; ++i) {
        double a = age(rng);
        // With ageStep 0.5 an age of 3.3 becomes 3.5, so records can share an age.
        if (ageStep > 0.0)
            a = std::round(a / ageStep) * ageStep;
        addRecord(d, a, curves, rng, normal);
    }
    return d;
}

// Leaves d.n alone: simulate sets it beforehand, and any other caller has to count the record
// itself.
void addRecord(LmsData& d, double age, const LmsCurves& curves, std::mt19937_64& rng,
               std::normal_distribution<double>& normal)
{
    const double l = curves.l(age), m = curves.m(age), s = curves.s(age);
    double y = 0.0;
    do {
        const double z = normal(rng);
        const double base = 1.0 + l * s * z;
        // Inverts the Box-Cox transform: L 0.5, S 0.08, z 1 and M 100 give base 1.04 and y 108.16.
        // A base of zero or less has no measurement (L 1, S 0.25, z -5 gives -0.25), so -1 forces
        // another draw. M must be positive, or the loop never ends.
        y = l == 0.0 ? m * std::exp(s * z) : (base > 0.0 ? m * std::pow(base, 1.0 / l) : -1.0);
    } while (!(y > 0.0));
    d.x.push_back(age);
    d.y.push_back(y);
    d.w.push_back(1.0);
}

LmsData simulateOverTwentyYears(std::int32_t n, double ageStep, unsigned seed, const LmsCurves& curves)
{
    const LmsCurves onTen{[&](double t) { return curves.l(2.0 * t); },
                          [&](double t) { return curves.m(2.0 * t); },
                          [&](double t) { return curves.s(2.0 * t); }};
    // Ages are drawn on 0 to 10 and doubled afterwards, so the step is halved here: for a step of
    // 2, a draw of 3.7 rounds to 4, takes its curves at age 8 and is stored as 8.
    LmsData d = simulate(n, ageStep / 2.0, seed, onTen);
    for (std::size_t i = 1; i < d.x.size(); ++i)
        d.x[i] *= 2.0;
    return d;
}

LmsCurves referenceCurves()
{
    return {[](double) { return 0.5; },
            [](double t) { return 100.0 + 8.0 * t + 2.0 * std::sin(0.3 * t); },
            [](double t) { return 0.08 + 0.004 * t; }};
}

LmsData readCaseFile(const std::string& name)
{
    std::ifstream in(std::filesystem::path(LMS_SPLINELIK_FIXTURES) / "cases" / name);
    // A file that cannot be opened only records a test failure; the caller still gets an empty set
    // with n 0.
    EXPECT_TRUE(in.good()) << name;
    LmsData d;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double age = 0.0, measure = 0.0, weight = 1.0;
        if (!(fields >> age >> measure))
            continue;
        // Where the line ends after the measurement, this read fails without touching weight,
        // which stays 1.
        fields >> weight;
        d.x.push_back(age);
        d.y.push_back(measure);
        d.w.push_back(weight);
        ++d.n;
    }
    return d;
}

LmsData readRoundedCaseFile(const std::string& name)
{
    LmsData d = readCaseFile(name);
    WorkState ages;
    ages.WorkCount = d.n;
    std::copy(d.x.begin(), d.x.end(), ages.WorkAge.begin());
    RoundWorkAges(ages);
    std::copy_n(ages.WorkAge.begin(), d.x.size(), d.x.begin());
    return d;
}

void FitRun::prepare(const LmsData& d)
{
    n = d.n;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    numlib::STARTCURVE(n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea,
                       work::maxDistinctAges(n), alpha, 0, xmin, xmax, ymin, ymax);
    // An earlier fit on this object may have left istart at 0.
    istart = 1;
}

void FitRun::fit(const LmsData& d)
{
    numlib::FIT(n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea, edf, alpha, start,
                xilast, xi, power, offset, result, itlim, tol, istart, ialpha, ifault, ilink);
}

void FitRun::fitDirect(const LmsData& d, IterationReport& report, bool observedInformation,
                       bool continueFromNearLine, StepRules stepRules, bool carefulAfterLong)
{
    const auto count = static_cast<std::size_t>(n);
    // Shifted past the unused element; the block starts count from 1, hence the -1 on each below.
    std::int32_t* const iwork = work.WorkIntArea.data() + 1;
    const Observations obs{
        .y = {d.y.data() + 1, count}, .w = {d.w.data() + 1, count},
        .idx = {iwork + work::idxStart(n) - 1, count},
        .igrp = {iwork + work::igrpStart(n) - 1, count},
        .ncnt = {iwork + work::ncntStart(n) - 1, static_cast<std::size_t>(ng)},
    };
    const WorkBlocks blocks = carveWork(
        {work.WorkRealArea.data() + 1, static_cast<std::size_t>(work::realUsed(n, ng))}, count,
        static_cast<std::size_t>(ng));
    // The spans view this object's own members without their element 0, so what LOOPP writes
    // through them is found here afterwards, as after fit.
    const FitArguments args{
        .edf = std::span<double, 3>(edf.data() + 1, 3),
        .alpha = std::span<double, 3>(alpha.data() + 1, 3),
        .start = std::span<double, 3>(start.data() + 1, 3), .xilast = xilast,
        .xi = xi, .power = power, .offset = offset,
        .result = std::span<double, 6>(result.data() + 1, 6),
        .itlim = std::span<const std::int32_t, 3>(itlim.data() + 1, 3),
        .tol = std::span<const double, 4>(tol.data() + 1, 4),
        .istart = istart, .ialpha = ialpha, .ifault = ifault,
        .ilink = std::span<const std::int32_t, 3>(ilink.data() + 1, 3),
        .observedInformation = observedInformation,
        .continueFromNearLine = continueFromNearLine,
        .stepRules = stepRules,
        .carefulAfterLong = carefulAfterLong,
        .report = &report,
    };
    LOOPP(obs, blocks, args);
}

void FitRun::fitAlong(const LmsData& d, IterationReport& report, Road road)
{
    fitDirect(d, report, true, true, road == Road::CarefulAlone ? StepRules::Careful : StepRules::Long,
              road != Road::LongAlone);
}

std::span<double> FitRun::block(work::Block b, std::int32_t columns)
{
    return workBlock(work, n, ng, b, columns);
}

std::span<double> FitRun::z()
{
    return std::span<double>(work.WorkRealArea).subspan(1, static_cast<std::size_t>(n));
}

std::span<const std::int32_t> FitRun::igrp() const { return workIgrp(work, n); }

double penalisedDeviance(const FitRun& r, const LmsData& d)
{
    // Adds the terms free of the curves, -n/2 ln(2 pi) less the sum of ln y, to the log-likelihood
    // in result[5].
    double constant = -(static_cast<double>(d.n) / 2.0) * std::log(TwoPi);
    for (std::int32_t i = 1; i <= d.n; ++i)
        constant -= std::log(d.y[static_cast<std::size_t>(i)]);
    return -2.0 * (r.result[5] + constant);
}

void expectStaysPut(FitRun& r, const LmsData& d, const std::array<double, 4>& targets)
{
    // Taken before the refit overwrites result. The targets are put back because a fit leaves its
    // achieved edfs in edf; istart 0 and ialpha 1 remain set in r on return.
    const double converged = penalisedDeviance(r, d);
    r.edf = targets;
    r.istart = 0;
    r.ialpha = 1;
    r.fit(d);
    EXPECT_EQ(r.ifault, 0) << "continued";
    EXPECT_NEAR(penalisedDeviance(r, d), converged, 0.1) << "continued";
}

void expectTargetsMet(const FitRun& r, const std::array<double, 4>& targets)
{
    for (std::size_t k = 1; k <= 3; ++k) {
        // Targets below 2, such as the 1 of a constant curve, are not checked.
        if (targets[k] >= 2.0) {
            EXPECT_LT(std::abs(r.edf[k] - targets[k]), r.tol[4]) << "curve " << k;
        }
    }
}

void expectWithinFourStandardErrors(FitRun& r, const LmsCurves& truth)
{
    const auto xg = r.block(work::XG), m = r.block(work::MG), s = r.block(work::SG);
    const auto se = r.block(work::SE, 3);
    const auto ng = static_cast<std::size_t>(r.ng);
    for (std::size_t i = 0; i < ng; ++i) {
        // The standard errors lie in three runs of ng values, with M in the second and S in the
        // third; L is not compared. A failure here leaves the function, skipping the remaining
        // ages.
        ASSERT_GT(se[ng + i], 0.0);
        EXPECT_LT(std::abs(m[i] - truth.m(xg[i])), 4.0 * se[ng + i]) << "M at " << xg[i];
        EXPECT_LT(std::abs(s[i] - truth.s(xg[i])), 4.0 * se[2 * ng + i]) << "S at " << xg[i];
    }
}

// Reads fixed columns, so the record needs at least 33 characters, or substr throws. A field that
// holds text instead of a number keeps its 0, as penalised does for "M or S (-)".
MonitorFields parseMonitor(const std::string& record)
{
    MonitorFields f;
    const auto number = [&](std::size_t from, std::size_t width, auto& out) {
        const std::string field = record.substr(from, width);
        // from_chars does not skip leading blanks, and the fields are padded with them.
        const auto first = field.find_first_not_of(' ');
        if (first != std::string::npos)
            std::from_chars(field.data() + first, field.data() + field.size(), out);
    };
    for (std::size_t k = 0; k < 3; ++k)
        number(7 * k, 7, f.edf[k]);
    f.deviance = record.substr(21, 12);
    number(21, 12, f.penalised);
    number(33, 5, f.cycles);
    // The last field ends at column 50; a shorter record, such as that of a failed fit, leaves
    // global at 0.
    if (record.size() >= 50)
        number(38, 12, f.global);
    return f;
}

}  // namespace splinelik::test
