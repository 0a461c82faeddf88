#pragma once
// Simulated LMS data sets of varied shape, size and age range for measuring how often
// and how well the fit converges: each set is made from its number alone (the same
// number always gives the same records, on any platform, from a splitmix64 stream and
// Box-Muller normals), so that two builds of the library can be compared set by set.
//
// A set draws: N log-uniform from 30 to 100,000; a target of 5 to 8,000 distinct ages
// (log-uniform, at most N and at most what the work array admits beside N records)
// over one of several ranges in years, days or weeks; a median of one of six shapes
// (steep early, linear, spurt, falling, peaked, flat) scaled by 10^-3 to 10^3; a
// coefficient of variation S from 0.02 to 0.4 that changes with age; a Box-Cox power L
// from -2 to 3 with a trend; and, for some sets, measurements rounded to 2 or 3
// significant digits, 0.5-3% outliers (multiplied or divided by 3 to 10) or weights.

#include <cstdint>
#include <string>
#include <vector>

namespace sweep {

enum class MedianShape { SteepEarly, Linear, Spurt, Falling, Peaked, Flat };

// What a set was drawn from, for its description and for tests that want known curves.
struct SetDesign {
    int id = 0;
    std::int32_t n = 0;
    std::int32_t distinctAges = 0;  // the target; the fit's own count may be lower
    std::string ageUnit;            // "years", "days" or "weeks"
    double ageFrom = 0.0, ageTo = 0.0;
    double ageResolution = 0.0;     // ages are multiples of it
    MedianShape shape = MedianShape::Flat;
    double medianScale = 1.0;
    double sFrom = 0.1, sTo = 0.1;  // S at the first and the last age (log-linear between)
    double lFrom = 1.0, lTo = 1.0;  // L at the first and the last age (linear between)
    int roundDigits = 0;            // 0: measurements kept as drawn
    double outlierShare = 0.0;      // share of records made outliers
    bool weighted = false;
    bool youngHeavy = false;        // records crowd toward the first ages
};

// One data set: records 0..n-1 (no unused element).
struct SweepSet {
    SetDesign design;
    std::vector<double> age, measure, weight;
};

// The true curves of a design at an age.
double TrueL(const SetDesign& d, double age);
double TrueM(const SetDesign& d, double age);
double TrueS(const SetDesign& d, double age);

// What kind of sets a sweep draws: the varied ones above, or large ones (N log-uniform
// from 20,000 to 100,000, half of them with a steep early rise of the median), where
// a few units of the log-likelihood per record add up and the fit meets its slowest roads.
enum class Family { Varied, Large };

// The design of set number id under the given seed.
SetDesign DesignOf(int id, std::uint64_t seed, Family family = Family::Varied);
// The records of a design (drawn from a stream of its own).
SweepSet Simulate(const SetDesign& design, std::uint64_t seed);
// A short description without commas: unit, range, shape, scale, S, L and extras.
std::string Describe(const SetDesign& d);

const char* ShapeName(MedianShape shape);

}  // namespace sweep
