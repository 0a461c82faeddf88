#include "gofstat.h"

#include "powers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Four lanes side by side: one addition adds a term to four groups' sums, each lane
// exactly as its own scalar sum would (additions only, in the same order).
using FourLanes = double __attribute__((vector_size(4 * sizeof(double))));
constexpr std::size_t LanesPerStep = 8;

// The five running sums of a lane (z w, z^2 w, z^3 w, z^4 w, w), one array per sum.
constexpr std::size_t TermKinds = 5;
struct SumArrays {
    double* s[TermKinds];
};
// The terms of this many sorted positions are formed at a time, so that they stay in
// the cache while every lane adds them.
constexpr std::size_t ChunkPositions = 2048;

// Adds the terms at positions from..to-1, in order, to the running sums of every lane
// (lanes rounded up to LanesPerStep): eight lanes at a time, whose sums stay in
// registers over the stretch.
__attribute__((target_clones("avx2", "default")))
void addStretch(SumArrays terms, std::size_t from, std::size_t to, SumArrays sums,
                std::size_t lanes)
{
    for (std::size_t l = 0; l < lanes; l += LanesPerStep) {
        FourLanes a[TermKinds], b[TermKinds];
        for (std::size_t j = 0; j < TermKinds; ++j) {
            std::memcpy(&a[j], sums.s[j] + l, sizeof(FourLanes));
            std::memcpy(&b[j], sums.s[j] + l + 4, sizeof(FourLanes));
        }
        for (std::size_t i = from; i < to; ++i) {
            for (std::size_t j = 0; j < TermKinds; ++j) {
                const double term = terms.s[j][i];
                a[j] += term;
                b[j] += term;
            }
        }
        for (std::size_t j = 0; j < TermKinds; ++j) {
            std::memcpy(sums.s[j] + l, &a[j], sizeof(FourLanes));
            std::memcpy(sums.s[j] + l + 4, &b[j], sizeof(FourLanes));
        }
    }
}

// The terms of sorted positions first..last-1 into chunk (from its start): v z, z^2 v,
// z^3 v, z^4 v and v for the z-score z and weight v of each. The powers are pow's
// (see powers.h), formed with fused multiply-adds where the processor has them.
__attribute__((target_clones("fma", "default")))
void formTerms(std::span<const double> w, std::span<const double> z,
               std::span<const std::int32_t> idx, std::size_t first, std::size_t last,
               SumArrays chunk)
{
    // The observations are visited in age order, scattered over z and w: ask for
    // those a few positions ahead while these are formed.
    constexpr std::size_t Ahead = 16;
    for (std::size_t pos = first; pos < last; ++pos) {
        if (pos + Ahead < last) {
            const auto later = static_cast<std::size_t>(idx[pos + Ahead] - 1);
            __builtin_prefetch(&z[later]);
            __builtin_prefetch(&w[later]);
        }
        const std::size_t c = pos - first;
        const auto i = static_cast<std::size_t>(idx[pos] - 1);
        const double x = z[i];
        const double v = w[i];
        chunk.s[0][c] = v * x;
        chunk.s[1][c] = std::pow(x, 2.0) * v;
        chunk.s[2][c] = cube(x) * v;
        chunk.s[3][c] = fourth(x) * v;
        chunk.s[4][c] = v;
    }
}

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
    // The positions that the counts per age cover, in sorted order; a position past
    // them adds nothing.
    std::size_t covered = 0;
    for (const std::int32_t c : ncnt)
        covered = std::min(count, covered + static_cast<std::size_t>(std::max(c, 0)));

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
    const std::size_t padded = (lanes + LanesPerStep - 1) / LanesPerStep * LanesPerStep;
    std::vector<double> s1(padded), s2(padded), s3(padded), s4(padded), weight(padded);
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
    // The weighted powers of each z-score, once for all groupings, a chunk of
    // positions at a time; each term is formed as the sums always formed it. Between
    // two group ends no lane changes group: each lane sums that stretch on.
    std::vector<double> terms(TermKinds * ChunkPositions, 0.0);
    const auto termsOf = [&](std::size_t kind) { return terms.data() + kind * ChunkPositions; };
    const SumArrays chunk{termsOf(0), termsOf(1), termsOf(2), termsOf(3), termsOf(4)};
    const SumArrays sums{s1.data(), s2.data(), s3.data(), s4.data(), weight.data()};
    std::size_t next = 0;
    for (std::size_t first = 0; first < count; first += ChunkPositions) {
        const std::size_t last = std::min(count, first + ChunkPositions);
        formTerms(w, z, idx, first, std::min(last, std::max(first, covered)), chunk);
        for (std::size_t pos = std::max(first, covered); pos < last; ++pos)
            for (double* t : chunk.s)
                t[pos - first] = 0.0;
        for (std::size_t pos = first; pos < last;) {
            for (; next < ends.size() && ends[next].pos == pos; ++next)
                close(ends[next].lane, pos);
            const std::size_t stop = std::min(last, next < ends.size() ? ends[next].pos : count);
            addStretch(chunk, pos - first, stop - first, sums, lanes);
            pos = stop;
        }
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
