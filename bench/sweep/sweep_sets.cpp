/*
 * Builds a simulated data set in two steps: DesignOf draws the settings of a set from its number
 * and seed, and Simulate turns those settings into records by drawing each measurement around the
 * curves TrueL, TrueM and TrueS. Each step starts its own stream through mix, so a change to the
 * draws in DesignOf leaves the random numbers of Simulate as they were. Within a stream the order
 * of the draws is part of the result: adding, dropping or moving one changes what follows it.
 */
#include "sweep_sets.h"

#include "lms/worklayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace sweep {

namespace {

// splitmix64: a stream that is the same on every platform and standard library.
class Stream {
public:
    explicit Stream(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform on (0, 1), never 0.
    double uniform() { return (static_cast<double>(next() >> 11) + 0.5) * 0x1.0p-53; }
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    // Both bounds must be positive. Equal ratios are equally likely, so logUniform(0.4, 2.5)
    // shrinks as often as it enlarges.
    double logUniform(double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); }
    bool chance(double p) { return uniform() < p; }
    // n must not be 0. The remainder turns a product that comes out as n itself into 0.
    std::size_t index(std::size_t n) { return static_cast<std::size_t>(uniform() * static_cast<double>(n)) % n; }
    // Each call takes two uniforms, in separate statements so that their order is fixed, and keeps
    // no second normal for the next call.
    double normal()
    {
        const double r = std::sqrt(-2.0 * std::log(uniform()));
        return r * std::cos(2.0 * std::numbers::pi * uniform());
    }

private:
    std::uint64_t m_state;
};

// Different parts give one set separate streams: DesignOf uses part 1 and Simulate part 2.
std::uint64_t mix(std::uint64_t seed, std::uint64_t id, std::uint64_t part)
{
    Stream s(seed ^ (id * 0xD1B54A32D192ED03ull) ^ (part * 0x8CB92BA72F3D8DD7ull));
    return s.next();
}

struct AgeRange {
    const char* unit;
    double from, to, resolution;
};

// Years (infancy to adulthood), days (the first years of life) and weeks (gestation
// and infancy); the resolution is that of the recorded age.
constexpr AgeRange AgeRanges[] = {
    {"years", 0.0, 20.0, 0.0025},  {"years", 0.0, 5.0, 0.0025},  {"years", 18.0, 90.0, 0.0025},
    {"years", 4.0, 18.0, 0.001},   {"days", 0.0, 1856.0, 0.1},   {"days", 0.0, 365.0, 0.05},
    {"weeks", 22.0, 44.0, 0.0025}, {"weeks", 0.0, 260.0, 0.025},
};

// The age range scaled to [0, 1].
double unitAge(const SetDesign& d, double age) { return (age - d.ageFrom) / (d.ageTo - d.ageFrom); }

// Rounds to significant digits: 123.4 to 2 digits has magnitude 2 and unit 10, giving 120. Zero,
// negative and NaN values come back unchanged, as they have no usable logarithm.
double roundToDigits(double v, int digits)
{
    if (!(v > 0.0))
        return v;
    const double magnitude = std::floor(std::log10(v));
    const double unit = std::pow(10.0, magnitude - digits + 1);
    return std::round(v / unit) * unit;
}

}  // namespace

const char* ShapeName(MedianShape shape)
{
    switch (shape) {
    case MedianShape::SteepEarly: return "steep-early";
    case MedianShape::Linear: return "linear";
    case MedianShape::Spurt: return "spurt";
    case MedianShape::Falling: return "falling";
    case MedianShape::Peaked: return "peaked";
    case MedianShape::Flat: return "flat";
    }
    return "?";
}

double TrueL(const SetDesign& d, double age) { return d.lFrom + (d.lTo - d.lFrom) * unitAge(d, age); }

// Interpolates by ratio, which keeps S positive: from 0.1 to 0.4 the middle age gets 0.1 * 4^0.5 =
// 0.2.
double TrueS(const SetDesign& d, double age)
{
    return d.sFrom * std::pow(d.sTo / d.sFrom, unitAge(d, age));
}

// The constants are shares of the age range, not ages, so a shape looks the same in years, days or
// weeks. Every shape stays above 0 within the range, as the power in Simulate needs a positive
// median.
double TrueM(const SetDesign& d, double age)
{
    const double t = unitAge(d, age);
    double shape = 1.0;
    switch (d.shape) {
    case MedianShape::SteepEarly: shape = 1.0 + 2.0 * (1.0 - std::exp(-t / 0.08)) + 0.6 * t; break;
    case MedianShape::Linear: shape = 1.0 + 1.5 * t; break;
    case MedianShape::Spurt: shape = 1.0 + 0.8 * t + 0.5 / (1.0 + std::exp(-(t - 0.65) / 0.03)); break;
    case MedianShape::Falling: shape = 0.6 + 1.4 * std::exp(-t / 0.3); break;
    case MedianShape::Peaked: shape = 1.0 + 1.2 * std::exp(-std::pow((t - 0.35) / 0.15, 2.0)); break;
    case MedianShape::Flat: shape = 1.0; break;
    }
    return d.medianScale * shape;
}

SetDesign DesignOf(int id, std::uint64_t seed, Family family)
{
    Stream s(mix(seed, static_cast<std::uint64_t>(id), 1));
    SetDesign d;
    d.id = id;
    const bool large = family == Family::Large;
    d.n = static_cast<std::int32_t>(std::lround(s.logUniform(large ? 20000.0 : 30.0, 100000.0)));
    const AgeRange& range = AgeRanges[s.index(std::size(AgeRanges))];
    d.ageUnit = range.unit;
    d.ageFrom = range.from;
    d.ageTo = range.to;
    d.ageResolution = range.resolution;
    // Both ends count, hence the 1 added: ten steps of the resolution hold eleven ages.
    const auto onGrid = static_cast<std::int32_t>(std::floor((range.to - range.from) / range.resolution)) + 1;
    // The clamp below requires this limit to be at least 5; n itself is at least 30.
    const std::int32_t most = std::min({d.n, work::maxDistinctAges(d.n), onGrid, 8000});
    d.distinctAges = std::clamp(static_cast<std::int32_t>(std::lround(s.logUniform(5.0, 8000.0))), 5, most);
    // The 6 must equal the number of MedianShape values.
    d.shape = static_cast<MedianShape>(s.index(6));
    // The chance is drawn for large sets only, so varied sets use up no number here.
    if (large && s.chance(0.5))
        d.shape = MedianShape::SteepEarly;
    d.medianScale = std::pow(10.0, s.uniform(-3.0, 3.0));
    d.sFrom = s.logUniform(0.02, 0.4);
    d.sTo = std::clamp(d.sFrom * s.logUniform(0.4, 2.5), 0.02, 0.4);
    const double lMid = s.uniform(-2.0, 3.0);
    const double lTrend = s.uniform(-1.5, 1.5);
    // Clamping can flatten the trend: a middle of 2.8 with a trend of 1 gives 2.3 and 3.0, not
    // 3.3.
    d.lFrom = std::clamp(lMid - lTrend / 2.0, -2.0, 3.0);
    d.lTo = std::clamp(lMid + lTrend / 2.0, -2.0, 3.0);
    if (s.chance(0.25))
        d.roundDigits = s.chance(0.5) ? 2 : 3;
    if (s.chance(0.25))
        d.outlierShare = s.uniform(0.005, 0.03);
    d.weighted = s.chance(0.2);
    d.youngHeavy = s.chance(0.4);
    return d;
}

// Needs at least two distinct ages, as the spacing divides by their number less one, and n no
// smaller than that number for every age to appear.
SweepSet Simulate(const SetDesign& d, std::uint64_t seed)
{
    Stream s(mix(seed, static_cast<std::uint64_t>(d.id), 2));
    SweepSet set;
    set.design = d;
    // The distinct ages: evenly spread over the range, each moved by up to a third of
    // the spacing and put on the recording resolution (so no two coincide).
    const auto ng = static_cast<std::size_t>(d.distinctAges);
    std::vector<double> pool(ng);
    const double spacing = (d.ageTo - d.ageFrom) / static_cast<double>(ng - 1);
    for (std::size_t k = 0; k < ng; ++k) {
        const bool end = k == 0 || k + 1 == ng;
        // The ends stay put so the whole range is covered. Inner ages keep at least about a third
        // of the spacing between them, so the pool stays ascending.
        const double a = d.ageFrom + spacing * (static_cast<double>(k) + (end ? 0.0 : s.uniform(-0.33, 0.33)));
        pool[k] = std::round(a / d.ageResolution) * d.ageResolution;
    }
    // Where the spacing is close to the resolution, rounding can merge neighbours; the ascending
    // order puts equals side by side for unique. The pool may then be shorter than the target, so
    // the code below goes by its size.
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
    const auto n = static_cast<std::size_t>(d.n);
    set.age.reserve(n);
    set.measure.reserve(n);
    set.weight.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Every distinct age once, then the rest drawn (toward the young ones for some
        // sets, as in growth studies that measure infants more often).
        std::size_t k = i;
        if (i >= pool.size()) {
            const double u = s.uniform();
            // Squaring crowds draws toward the start: half of them fall in the first quarter of
            // the pool.
            k = static_cast<std::size_t>((d.youngHeavy ? u * u : u) * static_cast<double>(pool.size()));
            k = std::min(k, pool.size() - 1);
        }
        const double age = pool[k];
        const double l = TrueL(d, age), m = TrueM(d, age), sv = TrueS(d, age);
        double y = 0.0;
        // Draws again until the measurement is positive and finite. With L 3 and S 0.4, a z below
        // about -0.83 makes the base negative, and the -1 marks it for another draw.
        do {
            const double z = s.normal();
            const double base = 1.0 + l * sv * z;
            y = std::abs(l) < 1e-6 ? m * std::exp(sv * z) : (base > 0.0 ? m * std::pow(base, 1.0 / l) : -1.0);
        } while (!(y > 0.0 && std::isfinite(y)));
        if (d.outlierShare > 0.0 && s.chance(d.outlierShare)) {
            const double factor = s.uniform(3.0, 10.0);
            y = s.chance(0.5) ? y * factor : y / factor;
        }
        // Rounding comes last so that outliers are rounded too.
        if (d.roundDigits > 0)
            y = roundToDigits(y, d.roundDigits);
        set.age.push_back(age);
        set.measure.push_back(y);
        set.weight.push_back(d.weighted ? s.uniform(0.25, 4.0) : 1.0);
    }
    // Records in no particular age order, as a file would hold them.
    for (std::size_t i = n; i > 1; --i) {
        // The same swap in all three vectors keeps each record's age, measure and weight together.
        const std::size_t j = s.index(i);
        std::swap(set.age[i - 1], set.age[j]);
        std::swap(set.measure[i - 1], set.measure[j]);
        std::swap(set.weight[i - 1], set.weight[j]);
    }
    return set;
}

std::string Describe(const SetDesign& d)
{
    std::ostringstream out;
    // Three significant digits apply to the ages too, so a range ending at 1856 days reads
    // 1.86e+03.
    out.precision(3);
    out << d.ageUnit << ' ' << d.ageFrom << '-' << d.ageTo << ' ' << ShapeName(d.shape) << " M*"
        << d.medianScale << " S " << d.sFrom << '-' << d.sTo << " L " << d.lFrom << '-' << d.lTo;
    if (d.youngHeavy)
        out << " young-heavy";
    if (d.roundDigits > 0)
        out << " rounded" << d.roundDigits;
    if (d.outlierShare > 0.0)
        out << " outliers" << d.outlierShare * 100.0 << '%';
    if (d.weighted)
        out << " weighted";
    return out.str();
}

}  // namespace sweep
