#include "gofstat.h"
#include "powers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Q table of z-scores given in age order, every observation at its own age unless
// ncnt says otherwise. Column 1 is preset to a marker that must survive.
struct QTable {
    std::vector<double> q;
    double at(int row, int k) const { return q[static_cast<std::size_t>(4 * (k - 1) + row - 1)]; }
};

constexpr double Marker = -12345.5;

QTable qTests(const std::vector<double>& z, const std::vector<double>& w, int kmax,
              std::vector<std::int32_t> ncnt = {})
{
    std::vector<std::int32_t> idx(z.size());
    std::iota(idx.begin(), idx.end(), 1);
    if (ncnt.empty())
        ncnt.assign(z.size(), 1);
    QTable t{std::vector<double>(static_cast<std::size_t>(4 * kmax), Marker)};
    gofstat::qTests(w, z, idx, ncnt, t.q, kmax);
    return t;
}

// The four statistics of one group from their textbook definitions: two-pass
// moments of unweighted z-scores, the Wilson-Hilferty cube root of the sample
// variance, D'Agostino's skewness and Anscombe and Glynn's kurtosis transforms.
std::array<double, 4> textbookTerms(const std::vector<double>& z)
{
    const double n = static_cast<double>(z.size());
    double mean = 0;
    for (const double v : z)
        mean += v;
    mean /= n;
    double m2 = 0, m3 = 0, m4 = 0;
    for (const double v : z) {
        const double d = v - mean;
        m2 += d * d;
        m3 += d * d * d;
        m4 += d * d * d * d;
    }
    m2 /= n;
    m3 /= n;
    m4 /= n;

    const double sampleVariance = m2 * n / (n - 1);
    const double a = 2.0 / (9.0 * (n - 1));
    const double wh = (std::cbrt(sampleVariance) - (1 - a)) / std::sqrt(a);

    const double b1 = m3 / std::pow(m2, 1.5);
    const double y = b1 * std::sqrt((n + 1) * (n + 3) / (6 * (n - 2)));
    const double beta2 = 3 * (n * n + 27 * n - 70) * (n + 1) * (n + 3) /
                         ((n - 2) * (n + 5) * (n + 7) * (n + 9));
    const double w2 = -1 + std::sqrt(2 * (beta2 - 1));
    const double delta = 1 / std::sqrt(0.5 * std::log(w2));
    const double alpha = std::sqrt(2 / (w2 - 1));
    const double zSkew = delta * std::asinh(y / alpha);

    const double b2 = m4 / (m2 * m2);
    const double e = 3 * (n - 1) / (n + 1);
    const double var = 24 * n * (n - 2) * (n - 3) / ((n + 1) * (n + 1) * (n + 3) * (n + 5));
    const double x = (b2 - e) / std::sqrt(var);
    const double sqrtBeta1 = 6 * (n * n - 5 * n + 2) / ((n + 7) * (n + 9)) *
                             std::sqrt(6 * (n + 3) * (n + 5) / (n * (n - 2) * (n - 3)));
    const double aa = 6 + 8 / sqrtBeta1 * (2 / sqrtBeta1 + std::sqrt(1 + 4 / (sqrtBeta1 * sqrtBeta1)));
    const double zKurt = ((1 - 2 / (9 * aa)) - std::cbrt((1 - 2 / aa) / (1 + x * std::sqrt(2 / (aa - 4))))) /
                         std::sqrt(2 / (9 * aa));

    return {n * mean * mean, wh * wh, zSkew * zSkew, zKurt * zKurt};
}

}  // namespace

TEST(GofStat, GroupsAreCutBySortedPosition)
{
    // N = 20: K = 2 gives 10 + 10, K = 3 gives 7 + 7 + 6. Constant z within the
    // blocks 1-7, 8-14, 15-20 makes each group mean show which block it took.
    std::vector<double> z(20);
    for (int i = 0; i < 20; ++i)
        z[i] = i < 7 ? 1.0 : i < 14 ? -1.0 : 2.0;
    const QTable t = qTests(z, std::vector<double>(20, 1.0), 3);
    EXPECT_DOUBLE_EQ(t.at(1, 3), 7 * 1.0 + 7 * 1.0 + 6 * 4.0);
    // K = 2: means (7 - 3) / 10 and (-4 + 12) / 10.
    EXPECT_DOUBLE_EQ(t.at(1, 2), 10 * 0.4 * 0.4 + 10 * 0.8 * 0.8);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(t.at(row, 1), Marker) << "column 1 is never written";
}

TEST(GofStat, ObservationsSharingAnAgeMaySplitBetweenGroups)
{
    // Positions 7 and 8 share an age (one distinct age with two observations);
    // with K = 3 they still land in groups 1 and 2.
    std::vector<double> z(20);
    for (int i = 0; i < 20; ++i)
        z[i] = i < 7 ? 1.0 : i < 14 ? -1.0 : 2.0;
    std::vector<std::int32_t> ncnt(19, 1);
    ncnt[6] = 2;
    const QTable t = qTests(z, std::vector<double>(20, 1.0), 3, ncnt);
    EXPECT_DOUBLE_EQ(t.at(1, 3), 38.0);
}

TEST(GofStat, SmallGroupsGiveFiniteTotals)
{
    // With N = 20 and K = 3 every group has 7 or 6 observations, for which the
    // skewness transform is undefined: those groups add nothing.
    std::mt19937 rng(20);
    std::normal_distribution<double> normal;
    std::vector<double> z(20);
    for (double& v : z)
        v = normal(rng);
    const QTable t = qTests(z, std::vector<double>(20, 1.0), 3);
    for (int k = 2; k <= 3; ++k)
        for (int row = 1; row <= 4; ++row)
            EXPECT_TRUE(std::isfinite(t.at(row, k))) << row << "," << k;
    EXPECT_EQ(t.at(3, 3), 0.0);
    EXPECT_GT(t.at(3, 2), 0.0);  // groups of 10 have a skewness statistic

    // Groups with all z-scores equal (sizes 14, 13, 13) have no variance: skewness
    // and kurtosis are undefined and add nothing, while the variance statistic of a
    // zero sample variance is (1 - a)^2 / a with a = 2 / (9 (n - 1)).
    const QTable flat = qTests(std::vector<double>(40, 0.5), std::vector<double>(40, 1.0), 3);
    double varianceTerms = 0;
    for (const double n : {14.0, 13.0, 13.0}) {
        const double a = 2.0 / (9.0 * (n - 1));
        varianceTerms += (1 - a) * (1 - a) / a;
    }
    EXPECT_NEAR(flat.at(2, 3), varianceTerms, 1e-6 * varianceTerms);
    EXPECT_EQ(flat.at(3, 3), 0.0);
    EXPECT_EQ(flat.at(4, 3), 0.0);
}

TEST(GofStat, AgreesWithTextbookStatistics)
{
    std::mt19937 rng(60);
    std::normal_distribution<double> normal(0.1, 1.2);
    std::vector<double> z(60);
    for (double& v : z)
        v = normal(rng);
    const int kmax = 5;  // Int(60^0.4)
    const QTable t = qTests(z, std::vector<double>(60, 1.0), kmax);
    for (int k = 2; k <= kmax; ++k) {
        std::array<double, 4> want{};
        for (int j = 0; j < k; ++j) {
            const std::vector<double> group(z.begin() + 60 * j / k, z.begin() + 60 * (j + 1) / k);
            const auto terms = textbookTerms(group);
            for (int r = 0; r < 4; ++r)
                want[r] += terms[r];
        }
        // The library keeps 2/9 and 1/3 in single precision: about 1e-8 relative.
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(t.at(r + 1, k), want[r], 1e-6 * (1 + want[r])) << "row " << r + 1 << " K " << k;
    }
}

TEST(GofStat, ScalingTheWeightsChangesNothing)
{
    std::mt19937 rng(3);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> weight(0.5, 2.0);
    std::vector<double> z(50), w(50), w2(50);
    for (int i = 0; i < 50; ++i) {
        z[i] = normal(rng);
        w[i] = weight(rng);
        w2[i] = 2 * w[i];
    }
    const QTable a = qTests(z, w, 4);
    const QTable b = qTests(z, w2, 4);
    for (int k = 2; k <= 4; ++k)
        for (int row = 1; row <= 4; ++row)
            EXPECT_NEAR(a.at(row, k), b.at(row, k), 1e-12 * (1 + std::fabs(a.at(row, k))));
}

namespace {

// The grouping as it was first written, kept to prove the faster one unchanged: the
// powers of every z-score formed again for every number of groups.
std::vector<double> qTestsRepeatingThePowers(std::span<const double> w, std::span<const double> z,
                                             std::span<const std::int32_t> idx,
                                             std::span<const std::int32_t> ncnt, std::int32_t kmax)
{
    std::vector<double> q(static_cast<std::size_t>(4 * kmax), Marker);
    const double n = static_cast<double>(idx.size());
    for (std::int32_t k = 2; k <= kmax; ++k) {
        std::vector<gofstat::GroupSums> groups(static_cast<std::size_t>(k));
        std::size_t m = 0;
        for (const std::int32_t count : ncnt) {
            for (std::int32_t c = 0; c < count; ++c, ++m) {
                const std::int32_t i = idx[m];
                const auto j = static_cast<std::size_t>(static_cast<double>(m) * k / n + 1.0);
                const double x = z[i - 1];
                const double v = w[i - 1];
                gofstat::GroupSums& g = groups[j - 1];
                g.s1 += v * x;
                g.s2 += std::pow(x, 2.0) * v;
                g.s3 += std::pow(x, 3.0) * v;
                g.s4 += std::pow(x, 4.0) * v;
                g.weight += v;
                g.count += 1;
            }
        }
        double* const column = q.data() + 4 * (k - 1);
        column[0] = column[1] = column[2] = column[3] = 0.0;
        for (const gofstat::GroupSums& g : groups) {
            const gofstat::GroupTerms t = gofstat::groupTerms(g);
            column[0] += t.mean;
            column[1] += t.variance;
            column[2] += t.skewness;
            column[3] += t.kurtosis;
        }
    }
    return q;
}

}  // namespace

TEST(GofStat, PowersFormedOnceGiveBitIdenticalTables)
{
    for (const int n : {20, 731, 20000}) {
        SCOPED_TRACE(n);
        std::mt19937_64 rng(static_cast<unsigned>(n));
        std::normal_distribution<double> normal(0.3, 1.7);
        std::uniform_real_distribution<double> weight(0.2, 3.0);
        std::uniform_int_distribution<int> tie(1, 4);
        std::vector<double> z(static_cast<std::size_t>(n)), w(z.size());
        for (std::size_t i = 0; i < z.size(); ++i) {
            z[i] = normal(rng);
            w[i] = weight(rng);
        }
        // Observations in a shuffled age order, sharing ages in runs of 1 to 4.
        std::vector<std::int32_t> idx(z.size());
        std::iota(idx.begin(), idx.end(), 1);
        std::shuffle(idx.begin(), idx.end(), rng);
        std::vector<std::int32_t> ncnt;
        for (int left = n; left > 0;) {
            const int c = std::min(left, tie(rng));
            ncnt.push_back(c);
            left -= c;
        }
        const auto kmax = static_cast<std::int32_t>(std::pow(n, 0.4));
        std::vector<double> q(static_cast<std::size_t>(4 * kmax), Marker);
        gofstat::qTests(w, z, idx, ncnt, q, kmax);
        const std::vector<double> old = qTestsRepeatingThePowers(w, z, idx, ncnt, kmax);
        ASSERT_EQ(q.size(), old.size());
        for (std::size_t i = 0; i < q.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(q[i]), std::bit_cast<std::uint64_t>(old[i])) << i;
    }
}

TEST(GofStat, CountsPerAgeBeyondTheRecordsAreIgnored)
{
    // Counts that add up to more than the records (a caller's slip) must not reach
    // past them: the tables are those of the counts cut to the records.
    std::vector<double> z(50), w(50, 1.0);
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] = std::sin(static_cast<double>(i));
    std::vector<std::int32_t> idx(z.size());
    std::iota(idx.begin(), idx.end(), 1);
    const std::int32_t kmax = 4;
    std::vector<double> over(4 * kmax, Marker), exact(4 * kmax, Marker);
    gofstat::qTests(w, z, idx, std::vector<std::int32_t>{30, 30, 7}, over, kmax);
    gofstat::qTests(w, z, idx, std::vector<std::int32_t>{30, 20}, exact, kmax);
    EXPECT_EQ(over, exact);
}

TEST(GofStat, CubesAndFourthPowersAreBitForBitThoseOfPow)
{
    // z-scores, numbers of any size, exact cubes and numbers a few ulps from whole
    // numbers, and the values that pow itself must decide.
    std::mt19937_64 rng(20261217);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> exponent(-330.0, 330.0);
    std::vector<double> xs{0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1022, 0x1p-201, 0x1p201, 1e300,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 200000; ++i) {
        xs.push_back(normal(rng));
        xs.push_back(normal(rng) * std::exp2(exponent(rng)));
        xs.push_back(std::round(normal(rng) * 1000.0) / 64.0);
        double near = std::round(normal(rng) * 100.0);
        for (int k = i % 5; k > 0; --k)
            near = std::nextafter(near, i % 2 == 0 ? 1e9 : -1e9);
        xs.push_back(near);
    }
    for (const double x : xs) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(gofstat::cube(x)), std::bit_cast<std::uint64_t>(std::pow(x, 3.0)))
            << std::hexfloat << x;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(gofstat::fourth(x)), std::bit_cast<std::uint64_t>(std::pow(x, 4.0)))
            << std::hexfloat << x;
    }
}
