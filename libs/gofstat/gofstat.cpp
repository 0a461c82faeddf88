#include "gofstat.h"

#include <algorithm>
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
    if (kmax < 2)
        return;
    // The weighted powers of each z-score in sorted order, once: they do not depend
    // on the grouping. Each term is formed as the sums always formed it.
    std::vector<double> t1(count), t2(count), t3(count), t4(count), tw(count);
    std::size_t m = 0;
    for (const std::int32_t c : ncnt) {
        for (std::int32_t k = 0; k < c; ++k, ++m) {
            const std::int32_t i = idx[m];
            const double x = z[i - 1];
            const double v = w[i - 1];
            t1[m] = v * x;
            t2[m] = std::pow(x, 2.0) * v;
            t3[m] = std::pow(x, 3.0) * v;
            t4[m] = std::pow(x, 4.0) * v;
            tw[m] = v;
        }
    }

    // The group (1-based) of sorted position pos (0-based) among k groups, as the
    // tables have always been cut; it never falls as pos grows.
    const auto groupOf = [n](std::size_t pos, std::int32_t k) {
        return static_cast<std::size_t>(static_cast<double>(pos) * k / n + 1.0);
    };
    // The first position past group j of k groups, found from its estimate by the
    // same formula, so that every observation stays in the group it always had.
    const auto groupEnd = [&](std::int32_t k, std::size_t j, std::size_t from) {
        std::size_t end = std::max(from, std::min(count, (j * count + static_cast<std::size_t>(k) - 1) /
                                                             static_cast<std::size_t>(k)));
        while (end > from && groupOf(end - 1, k) > j)
            --end;
        while (end < count && groupOf(end, k) <= j)
            ++end;
        return end;
    };

    // One walk over the positions fills the groups of every number of groups at
    // once. Lane k - 2 holds the group of k groups now being summed. Each group still
    // adds its terms in position order from 0, as before, so the tables do not change
    // by a bit.
    const auto lanes = static_cast<std::size_t>(kmax - 1);
    std::vector<double> s1(lanes), s2(lanes), s3(lanes), s4(lanes), weight(lanes);
    std::vector<std::size_t> start(lanes, 0), group(lanes, 1);
    std::vector<std::vector<GroupSums>> groups(lanes);
    // Where each group but the last of every k ends, in position order.
    struct GroupEnd {
        std::size_t pos;
        std::size_t lane;
    };
    std::vector<GroupEnd> ends;
    for (std::int32_t k = 2; k <= kmax; ++k) {
        const auto lane = static_cast<std::size_t>(k - 2);
        groups[lane].resize(static_cast<std::size_t>(k));
        std::size_t from = 0;
        for (std::size_t j = 1; j < static_cast<std::size_t>(k); ++j) {
            from = groupEnd(k, j, from);
            ends.push_back({from, lane});
        }
    }
    std::ranges::stable_sort(ends, {}, &GroupEnd::pos);
    const auto close = [&](std::size_t lane, std::size_t end) {
        GroupSums& g = groups[lane][group[lane] - 1];
        g.s1 = s1[lane];
        g.s2 = s2[lane];
        g.s3 = s3[lane];
        g.s4 = s4[lane];
        g.weight = weight[lane];
        g.count = static_cast<std::int32_t>(end - start[lane]);
        s1[lane] = s2[lane] = s3[lane] = s4[lane] = weight[lane] = 0.0;
        start[lane] = end;
        ++group[lane];
    };
    // Between two group ends no lane changes group: each lane sums that stretch in
    // registers, two lanes at a time so that their additions overlap.
    std::size_t next = 0;
    for (std::size_t pos = 0; pos < count;) {
        for (; next < ends.size() && ends[next].pos == pos; ++next)
            close(ends[next].lane, pos);
        const std::size_t stop = next < ends.size() ? ends[next].pos : count;
        std::size_t l = 0;
        for (; l + 1 < lanes; l += 2) {
            double a1 = s1[l], a2 = s2[l], a3 = s3[l], a4 = s4[l], aw = weight[l];
            double b1 = s1[l + 1], b2 = s2[l + 1], b3 = s3[l + 1], b4 = s4[l + 1], bw = weight[l + 1];
            for (std::size_t i = pos; i < stop; ++i) {
                a1 += t1[i];
                b1 += t1[i];
                a2 += t2[i];
                b2 += t2[i];
                a3 += t3[i];
                b3 += t3[i];
                a4 += t4[i];
                b4 += t4[i];
                aw += tw[i];
                bw += tw[i];
            }
            s1[l] = a1, s2[l] = a2, s3[l] = a3, s4[l] = a4, weight[l] = aw;
            s1[l + 1] = b1, s2[l + 1] = b2, s3[l + 1] = b3, s4[l + 1] = b4, weight[l + 1] = bw;
        }
        for (; l < lanes; ++l) {
            double a1 = s1[l], a2 = s2[l], a3 = s3[l], a4 = s4[l], aw = weight[l];
            for (std::size_t i = pos; i < stop; ++i) {
                a1 += t1[i];
                a2 += t2[i];
                a3 += t3[i];
                a4 += t4[i];
                aw += tw[i];
            }
            s1[l] = a1, s2[l] = a2, s3[l] = a3, s4[l] = a4, weight[l] = aw;
        }
        pos = stop;
    }
    for (; next < ends.size(); ++next)
        close(ends[next].lane, count);
    for (std::size_t lane = 0; lane < lanes; ++lane)
        close(lane, count);

    for (std::int32_t k = 2; k <= kmax; ++k) {
        double* const column = q.data() + 4 * (k - 1);
        column[0] = column[1] = column[2] = column[3] = 0.0;
        for (const GroupSums& g : groups[static_cast<std::size_t>(k - 2)]) {
            const GroupTerms t = groupTerms(g);
            column[0] += t.mean;
            column[1] += t.variance;
            column[2] += t.skewness;
            column[3] += t.kurtosis;
        }
    }
}

}  // namespace gofstat
