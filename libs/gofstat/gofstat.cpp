#include "gofstat.h"

#include <cmath>
#include <vector>

namespace gofstat {
namespace {

// Single-precision values of 2/9 and 1/3 held as doubles; the Q tables depend on
// these exact values, not on the double-precision fractions.
constexpr double TwoNinths = 0.2222222238779068;
constexpr double OneThird = 0.3333333432674408;

// A statistic that cannot be formed for a group (a zero divisor, the root of a
// negative number) adds nothing rather than poisoning the whole Q total.
double finiteOrZero(double term) { return std::isfinite(term) ? term : 0.0; }

}  // namespace

GroupTerms groupTerms(const GroupSums& g)
{
    const double n = g.count;
    const double w = g.weight;
    const double s1 = g.s1, s2 = g.s2, s3 = g.s3, s4 = g.s4;
    GroupTerms t;

    // Mean.
    t.mean = finiteOrZero((s1 / w) * (s1 / w) * n);

    // Variance, by the Wilson-Hilferty cube-root transform.
    const double a = TwoNinths / (n - 1.0);
    const double v2 = s2 - s1 * s1 / w;
    const double wh = std::pow(((v2 / w) * n) / (n - 1.0), OneThird) - 1.0 + a;
    t.variance = finiteOrZero(wh * wh / a);

    // Central moments.
    const double m2 = v2 / w;
    const double m3 = (s1 * s1 * s1 * 2.0 / w / w + (s3 - s2 * s1 * 3.0 / w)) / w;
    const double m4 =
        ((s1 * s1 * s2 * 6.0 / w / w + (s4 - s3 * s1 * 4.0 / w)) - s1 * s1 * s1 * s1 * 3.0 / w / w / w) / w;

    // Skewness, by D'Agostino's transform.
    {
        const double b = m3 / std::pow(m2, 1.5);
        const double y = std::sqrt(((n + 3.0) * (n + 1.0) / 6.0) / (n - 2.0)) * b;
        const double beta = (((((n * n + 27.0 * n) - 70.0) * (n + 3.0)) * (n + 1.0) * 3.0) / (n - 2.0)) /
                            (n + 5.0) / (n + 7.0) / (n + 9.0);
        const double w2 = std::sqrt((beta - 1.0) * 2.0) - 1.0;
        const double delta = 1.0 / std::sqrt(std::log(std::sqrt(w2)));
        const double alpha = std::sqrt(2.0 / (w2 - 1.0));
        const double ya = y / alpha;
        const double z1 = std::log(ya + std::sqrt(ya * ya + 1.0)) * delta;
        t.skewness = finiteOrZero(z1 * z1);
    }

    // Kurtosis, by the transform of Anscombe and Glynn.
    {
        const double b2 = (m4 / m2) / m2;
        const double e = ((n - 1.0) * 3.0) / (n + 1.0);
        const double v = ((((n - 2.0) * (n - 3.0)) * n * 24.0) / (n + 1.0)) / (n + 1.0) / (n + 3.0) / (n + 5.0);
        const double x = (b2 - e) / std::sqrt(v);
        const double r = std::sqrt(((((n + 3.0) * (n + 5.0)) * 6.0) / n) / (n - 2.0) / (n - 3.0));
        const double beta1 = ((((n * n - 5.0 * n) + 2.0) * 6.0) / (n + 7.0)) / (n + 9.0) * r;
        const double aa = (2.0 / beta1 + std::sqrt((4.0 / beta1) / beta1 + 1.0)) * (8.0 / beta1) + 6.0;
        const double tt = (1.0 - 2.0 / aa) / (std::sqrt(2.0 / (aa - 4.0)) * x + 1.0);
        const double c = tt >= 0.0 ? std::pow(tt, OneThird) : -std::pow(std::fabs(tt), OneThird);
        const double z2 = ((1.0 - TwoNinths / aa) - c) / std::sqrt(TwoNinths / aa);
        t.kurtosis = finiteOrZero(z2 * z2);
    }
    return t;
}

void qTests(std::span<const double> w, std::span<const double> z,
            std::span<const std::int32_t> idx, std::span<const std::int32_t> ncnt,
            std::span<double> q, std::int32_t kmax)
{
    const std::size_t count = idx.size();
    const double n = static_cast<double>(count);
    // The weighted powers of each z-score in sorted order, once: they do not depend
    // on the grouping. Each term is formed as the sums always formed it, and every
    // group adds its terms in the same order, so the tables do not change by a bit.
    struct Powers {
        double p1, p2, p3, p4, weight;
    };
    std::vector<Powers> powers;
    powers.reserve(count);
    std::size_t m = 0;
    for (const std::int32_t c : ncnt) {
        for (std::int32_t k = 0; k < c; ++k, ++m) {
            const std::int32_t i = idx[m];
            const double x = z[i - 1];
            const double v = w[i - 1];
            powers.push_back({v * x, std::pow(x, 2.0) * v, std::pow(x, 3.0) * v,
                              std::pow(x, 4.0) * v, v});
        }
    }
    std::vector<GroupSums> groups;
    for (std::int32_t k = 2; k <= kmax; ++k) {
        groups.assign(static_cast<std::size_t>(k), GroupSums{});
        for (std::size_t pos = 0; pos < powers.size(); ++pos) {
            const auto j = static_cast<std::size_t>(static_cast<double>(pos) * k / n + 1.0);
            const Powers& p = powers[pos];
            GroupSums& g = groups[j - 1];
            g.s1 += p.p1;
            g.s2 += p.p2;
            g.s3 += p.p3;
            g.s4 += p.p4;
            g.weight += p.weight;
            g.count += 1;
        }
        double* const column = q.data() + 4 * (k - 1);
        column[0] = column[1] = column[2] = column[3] = 0.0;
        for (const GroupSums& g : groups) {
            const GroupTerms t = groupTerms(g);
            column[0] += t.mean;
            column[1] += t.variance;
            column[2] += t.skewness;
            column[3] += t.kurtosis;
        }
    }
}

}  // namespace gofstat
