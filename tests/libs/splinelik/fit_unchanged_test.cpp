// The files a fit writes, "monitor" and "hat.txt", byte for byte, and its results to one
// in a billion, against those the library wrote when these fits were last changed on
// purpose (fixtures/*/README.txt says when and why): a change to the fit that was not
// meant to touch them shows here.
//
// The reference files live in fixtures/unchanged/, with README.txt saying which build
// wrote them. To write them again from the library as it is built now:
//     LMS_WRITE_FIT_FIXTURES=1 build/bin/splinelik_tests --gtest_filter='FitUnchanged.*'
// The data come from a generator of this file (splitmix64 and Box-Muller), so that
// they do not depend on the standard library's distributions.

#include "fit_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace splinelik::test;

namespace {

const std::filesystem::path FixtureDir = std::filesystem::path(LMS_SPLINELIK_FIXTURES) / "unchanged";
const std::filesystem::path AgreementDir = std::filesystem::path(LMS_SPLINELIK_FIXTURES) / "agreement";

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
    // Continuous ages: some lie a millionth of the range apart, where the earlier
    // smoother lost its accuracy (this fit ended at the outer limit with standard errors
    // that were not numbers), so its results are no reference to agree with.
    bool closeAges = false;
};

const Case Cases[] = {
    {"identity_728", 728, 0.1, 1, 0.6, {0, 3, 5, 3}, 0},
    {"identity_3000_continuous", 3000, 0.0, 2, 0.3, {0, 2, 6, 2.5}, 0, 0, 0.0, 1.0, 0.0, true},
    {"identity_held_l", 1500, 0.05, 3, 1.0, {0, 0, 4, 3}, 0},
    {"identity_given_alpha", 2000, 0.1, 4, 0.5, {0, 3, 5, 3}, 0, 1},
    {"identity_power_scale", 2000, 0.1, 5, 0.5, {0, 3, 4, 3}, 0, 0, -1.0, 0.5, 1.0},
    {"identity_stretched_scale", 2000, 0.1, 6, 0.5, {0, 3, 4, 3}, 0, 0, 1.0},
    {"identity_constant_s", 1000, 0.1, 7, 0.5, {0, 1.5, 4, 1}, 0},
};

// Runs the fit of one case in the current folder.
FitRun fitCase(const Case& c)
{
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
    return r;
}

// What a fit returns, each quantity a named vector of numbers.
using Results = std::map<std::string, std::vector<double>>;

Results resultsOf(FitRun& r)
{
    const auto vec = [](std::span<const double> s) { return std::vector<double>(s.begin(), s.end()); };
    const MonitorFields m = parseMonitor(readFile("monitor"));
    Results out;
    out["status"] = {static_cast<double>(r.ifault)};
    out["cycles"] = {static_cast<double>(m.cycles)};
    out["edf"] = vec(std::span<const double>(r.edf).subspan(1));
    out["alpha"] = vec(std::span<const double>(r.alpha).subspan(1));
    // The log-likelihood, the three penalties and the penalised log-likelihood, from
    // which the deviances come.
    out["result"] = vec(std::span<const double>(r.result).subspan(1, 5));
    const char* const curve[] = {"L", "M", "S"};
    const work::Block blocks[] = {work::LG, work::MG, work::SG};
    for (std::size_t k = 0; k < 3; ++k) {
        out[std::string("curve") + curve[k]] = vec(r.block(blocks[k]));
        const auto ng = static_cast<std::size_t>(r.ng);
        out[std::string("se") + curve[k]] = vec(r.block(work::SE, 3).subspan(k * ng, ng));
        out[std::string("d2") + curve[k]] = vec(r.block(work::D2, 3).subspan(k * ng, ng));
    }
    out["z"] = vec(r.z());
    return out;
}

// One quantity a line: its name, then its numbers to 17 significant digits.
void writeResults(const std::filesystem::path& file, const Results& results)
{
    std::ofstream out(file, std::ios::binary);
    char text[32];
    for (const auto& [name, values] : results) {
        out << name;
        for (const double v : values) {
            std::snprintf(text, sizeof text, " %.17g", v);
            out << text;
        }
        out << '\n';
    }
}

Results readResults(const std::filesystem::path& file)
{
    Results results;
    std::istringstream in(readFile(file));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        std::vector<double>& values = results[name];
        std::string number;
        while (fields >> number)
            values.push_back(std::strtod(number.c_str(), nullptr));
    }
    return results;
}

}  // namespace

// The results of the fits of the cases above (status, cycles, deviances, edfs,
// smoothing parameters, curves, standard errors, second derivatives and z-scores)
// agree to 1e-9 of each quantity's largest magnitude with those of the earlier
// library written down in fixtures/agreement/ (README.txt there says which), where
// that library was accurate. To write them again:
//     LMS_WRITE_AGREEMENT_FIXTURES=1 build/bin/splinelik_tests --gtest_filter='FitUnchanged.Results*'
// The fit of continuous ages, which the earlier library could not bring to an end,
// now converges on its targets.
TEST(FitUnchanged, ResultsAgreeWithTheEarlierLibraryToOneInABillion)
{
    constexpr double Agreement = 1e-9;
    // The earlier leverages came from 1 - alpha sd^2 h, which cancels: for the stiff S
    // curve of identity_held_l (alpha 4e5 over 201 ages) they were 7.3e-9 off, against
    // a quad-precision solution, and a standard error, their square root, half that.
    constexpr double StandardErrorAgreement = 4e-9;
    const bool write = std::getenv("LMS_WRITE_AGREEMENT_FIXTURES") != nullptr;
    if (write)
        std::filesystem::create_directories(AgreementDir);
    ScopedTempDir dir;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        FitRun r = fitCase(c);
        const Results now = resultsOf(r);
        const std::filesystem::path file = AgreementDir / (std::string(c.name) + ".txt");
        if (write) {
            writeResults(file, now);
            continue;
        }
        if (c.closeAges) {
            EXPECT_EQ(r.ifault, 0);
            for (std::size_t k = 1; k <= 3; ++k)
                EXPECT_NEAR(r.edf[k], c.edf[k], r.tol[4]);
            for (const char* se : {"seL", "seM", "seS"})
                for (const double v : now.at(se))
                    ASSERT_TRUE(std::isfinite(v) && v > 0.0) << se;
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(file));
        const Results before = readResults(file);
        ASSERT_EQ(before.size(), now.size());
        for (const auto& [name, was] : before) {
            SCOPED_TRACE(name);
            const std::vector<double>& is = now.at(name);
            ASSERT_EQ(was.size(), is.size());
            double scale = 0.0;
            for (const double v : was)
                scale = std::max(scale, std::abs(v));
            double worst = 0.0;
            for (std::size_t i = 0; i < was.size(); ++i)
                worst = std::max(worst, std::abs(is[i] - was[i]));
            const double agreement = name.starts_with("se") ? StandardErrorAgreement : Agreement;
            EXPECT_LE(worst, agreement * scale) << "largest magnitude " << scale;
        }
    }
}

TEST(FitUnchanged, MonitorAndHatFilesMatchTheReferenceBytes)
{
    const bool write = std::getenv("LMS_WRITE_FIT_FIXTURES") != nullptr;
    if (write)
        std::filesystem::create_directories(FixtureDir);
    ScopedTempDir dir;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const FitRun r = fitCase(c);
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
