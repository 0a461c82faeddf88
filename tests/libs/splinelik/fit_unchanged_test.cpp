// The files a fit writes, "monitor" and "hat.txt", byte for byte against those the
// library wrote before the log-link mends (step halving, retry after divergence, the
// sign-free divergence tests, the resumed edf matching). None of those may touch a fit
// with identity links that needs no retry and whose edfs do not drift, nor a log-link
// fit that neither halves nor diverges.
//
// The reference files live in fixtures/unchanged/, with README.txt saying which build
// wrote them. To write them again from the library as it is built now:
//     LMS_WRITE_FIT_FIXTURES=1 build/bin/splinelik_tests --gtest_filter='FitUnchanged.*'
// The data come from a generator of this file (splitmix64 and Box-Muller), so that
// they do not depend on the standard library's distributions.

#include "fit_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

using namespace splinelik::test;

namespace {

const std::filesystem::path FixtureDir = std::filesystem::path(LMS_SPLINELIK_FIXTURES) / "unchanged";

class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform on (0, 1), never 0.
    double uniform() { return (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0; }
    double normal()
    {
        const double u = uniform(), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
    }

private:
    std::uint64_t state_;
};

// n records with ages on [0, 10] rounded to ageStep (0: continuous), from the
// Box-Cox normal of growth-like curves with the given constant L.
LmsData growthSet(std::int32_t n, double ageStep, std::uint64_t seed, double l)
{
    SplitMix rng(seed);
    LmsData d;
    d.n = n;
    for (std::int32_t i = 0; i < n; ++i) {
        double a = 10.0 * rng.uniform();
        if (ageStep > 0.0)
            a = std::round(a / ageStep) * ageStep;
        const double m = 50.0 + 30.0 * (1.0 - std::exp(-a / 3.0)) + 2.0 * a;
        const double s = 0.09 + 0.003 * a;
        double base = 0.0;
        do
            base = 1.0 + l * s * rng.normal();
        while (base <= 0.0);
        d.x.push_back(a);
        d.y.push_back(l == 0.0 ? m * std::exp(s * rng.normal()) : m * std::pow(base, 1.0 / l));
        d.w.push_back(1.0 + static_cast<double>(i % 3) * 0.5);
    }
    return d;
}

struct Case {
    const char* name;
    std::int32_t n;
    double ageStep;
    std::uint64_t seed;
    double l;
    std::array<double, 4> edf;
    std::int32_t link;          // both M and S
    std::int32_t ialpha = 0;
    double xi = 0.0, power = 1.0, offset = 0.0;
};

const Case Cases[] = {
    {"identity_728", 728, 0.1, 1, 0.6, {0, 3, 5, 3}, 0},
    {"identity_3000_continuous", 3000, 0.0, 2, 0.3, {0, 2, 6, 2.5}, 0},
    {"identity_held_l", 1500, 0.05, 3, 1.0, {0, 0, 4, 3}, 0},
    {"identity_given_alpha", 2000, 0.1, 4, 0.5, {0, 3, 5, 3}, 0, 1},
    {"identity_power_scale", 2000, 0.1, 5, 0.5, {0, 3, 4, 3}, 0, 0, -1.0, 0.5, 1.0},
    {"identity_stretched_scale", 2000, 0.1, 6, 0.5, {0, 3, 4, 3}, 0, 0, 1.0},
    {"identity_constant_s", 1000, 0.1, 7, 0.5, {0, 1.5, 4, 1}, 0},
};

}  // namespace

TEST(FitUnchanged, MonitorAndHatFilesMatchTheReferenceBytes)
{
    const bool write = std::getenv("LMS_WRITE_FIT_FIXTURES") != nullptr;
    if (write)
        std::filesystem::create_directories(FixtureDir);
    ScopedTempDir dir;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = growthSet(c.n, c.ageStep, c.seed, c.l);
        FitRun r;
        r.prepare(d);
        r.edf = c.edf;
        r.start = {0, 1, 0, 0};
        r.ilink = {0, 0, c.link, c.link};
        r.ialpha = c.ialpha;
        r.xi = c.xi;
        r.power = c.power;
        r.offset = c.offset;
        r.xilast = 0.0;
        r.fit(d);
        const std::string status = std::to_string(r.ifault) + "\n";
        const std::string monitor = readFile("monitor");
        const std::string hat = readFile("hat.txt");
        const std::filesystem::path base = FixtureDir / c.name;
        if (write) {
            std::ofstream(base.string() + ".status", std::ios::binary) << status;
            std::ofstream(base.string() + ".monitor", std::ios::binary) << monitor;
            std::ofstream(base.string() + ".hat", std::ios::binary) << hat;
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(base.string() + ".monitor"));
        EXPECT_EQ(status, readFile(base.string() + ".status"));
        EXPECT_EQ(monitor, readFile(base.string() + ".monitor"));
        EXPECT_EQ(hat, readFile(base.string() + ".hat"));
    }
}
