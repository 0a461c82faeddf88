/*
 * Turns the results of a fit into measures of its precision. VAR splits the squared standard error
 * of one curve into two factors per age and leaves the product to its caller. HESSAN takes
 * standard errors and curve values, inverts the expected information at each age to get the
 * correlations, and carries both through the derivatives of the 10th centile to its standard
 * error. One check spans all ages: a single undefined centile zeroes that error in every record.
 */
#include "precision.h"

#include "fixedfields.h"
#include "information.h"

#include <array>
#include <cmath>
#include <ostream>

namespace splinelik {

void VAR(std::int32_t n, double trk, double edfk, [[maybe_unused]] double ak,
         std::span<const std::int32_t> ncnt, std::span<const double> fk, std::span<double> yk,
         [[maybe_unused]] std::span<const double> sdk,
         std::span<const double> wg, std::span<double> sek, std::span<double> vk,
         std::span<const double> ik, std::int32_t ilk)
{
    const std::size_t ng = fk.size();
    if (edfk >= 2.0) {
        // sek is overwritten in place, so a second call without fresh leverages would divide by
        // the weights again.
        for (std::size_t i = 0; i < ng; ++i) {
            sek[i] = sek[i] / wg[i];
            vk[i] = 1.0 / ik[i];
        }
        return;
    }
    if (ilk == 1)
        for (std::size_t g = 0; g < ng; ++g)
            yk[g] = std::exp(yk[g]);
    for (std::size_t i = 0; i < ng; ++i)
        sek[i] = 1.0 / n;
    double s = 0.0;
    // One working value stands for ncnt observations, so its squared residual counts that often.
    // With n = 100, trk = 1 and a sum of 198, v is 2 and the product with 1 / n is 0.02. n must
    // exceed trk.
    for (std::size_t g = 0; g < ng; ++g)
        s = s + ncnt[g] * std::pow(yk[g] - fk[g], 2.0);
    const double v = s / (n - trk);
    for (std::size_t i = 0; i < ng; ++i)
        vk[i] = v;
}

namespace {

struct CentileTerms {
    double dl = 0.0, dm = 0.0, ds = 0.0;  // derivatives of the centile by L, M, S
};

// The 10th centile M (1 + L S z)^(1/L) and its derivatives; at L = 0 its limit
// M exp(S z), whose derivative by L is -C (S z)^2 / 2.
CentileTerms centileTerms(double l, double m, double s, double b)
{
    constexpr double z = Centile10Z;
    // Only an exact zero takes the limit; any other L needs b positive for the logarithm and the
    // power.
    if (l == 0.0) {
        const double c = std::exp(s * z) * m;
        return {-(c * std::pow(s * z, 2.0)) / 2.0, c / m, c * z};
    }
    const double c = std::pow(b, 1.0 / l) * m;
    return {((s * z) / l / b - std::log(b) / l / l) * c, c / m, (c * z) / b};
}

}  // namespace

void HESSAN(const std::array<bool, 3>& estimated, std::span<const double> ages,
            std::span<const double> sel, std::span<const double> sem, std::span<const double> ses,
            std::span<const double> lg, std::span<const double> mg, std::span<const double> sg,
            std::ostream& hat)
{
    const std::size_t ng = ages.size();
    // Settled before the first record is written, so that all records agree. L = 1 and S = 0.8 at
    // one age give 1 - 1.025, which is below 0.001.
    bool centileDefined = true;
    for (std::size_t i = 0; i < ng; ++i)
        if ((sg[i] * lg[i]) * Centile10Z + 1.0 < 0.001)
            centileDefined = false;

    constexpr std::size_t Width = 16;
    std::array<char, 7 * Width + 2> line{};
    line[7 * Width] = '\r';
    line[7 * Width + 1] = '\n';
    const auto field = [&](std::size_t k) { return std::span<char>(line).subspan(k * Width, Width); };

    for (std::size_t i = 0; i < ng; ++i) {
        const double l = lg[i];
        const double m = mg[i];
        const double s = sg[i];

        // Expected information of (L, M, S) per unit weight.
        const Information info = expectedInformation(l, m, s);
        const double a = info.ll;
        const double imm = info.mm;
        const double iss = info.ss;
        const double ilm = info.lm;
        const double ils = info.ls;
        const double ims = info.ms;

        // Its inverse by elimination of L, then M.
        const double d2 = imm - std::pow(ilm, 2.0) / a;
        const double e = ims - (ils * ilm) / a;
        const double f = iss - std::pow(ils, 2.0) / a;
        const double g = (ils - (e * ilm) / d2) / a;
        const double d3 = f - std::pow(e, 2.0) / d2;
        // The pivots a, d2 and d3 must be positive. With ll = 2, mm = 3, lm = 2, ss = 1 and the
        // rest 0, d2 is 1, vll 1.5, vmm 1 and vlm -1, a correlation of -0.816.
        const double vll = ((std::pow(ilm, 2.0) / a) / a) / d2 + std::pow(g, 2.0) / d3 + 1.0 / a;
        const double vmm = ((std::pow(e, 2.0) / d2) / d2) / d3 + 1.0 / d2;
        const double vss = 1.0 / d3;
        const double vlm = ((e * g) / d3) / d2 - (ilm / a) / d2;
        const double vls = -(g / d3);
        const double vms = -((e / d2) / d3);

        // Information per unit weight is enough: a common weight scales variances and covariances
        // alike and cancels here.
        const double rlm = estimated[0] && estimated[1] ? (vlm / std::sqrt(vll)) / std::sqrt(vmm) : 0.0;
        const double rls = estimated[0] && estimated[2] ? (vls / std::sqrt(vll)) / std::sqrt(vss) : 0.0;
        const double rms = estimated[1] && estimated[2] ? (vms / std::sqrt(vmm)) / std::sqrt(vss) : 0.0;

        double seWithout = 0.0;
        double seWith = 0.0;
        if (centileDefined) {
            const double b = (s * l) * Centile10Z + 1.0;
            const auto [dl, dm, ds] = centileTerms(l, m, s, b);
            const double own = std::pow(sel[i], 2.0) * std::pow(dl, 2.0) +
                               std::pow(ds, 2.0) * std::pow(ses[i], 2.0) +
                               std::pow(dm, 2.0) * std::pow(sem[i], 2.0);
            // The same three squares plus twice each covariance term, so both errors agree when
            // the correlations are 0.
            const double v2 = rlm * dm * dl * sem[i] * sel[i] * 2.0 +
                              rls * ds * dl * ses[i] * sel[i] * 2.0 +
                              rms * ds * dm * ses[i] * sem[i] * 2.0 +
                              std::pow(sel[i], 2.0) * std::pow(dl, 2.0) +
                              std::pow(ds, 2.0) * std::pow(ses[i], 2.0) +
                              std::pow(dm, 2.0) * std::pow(sem[i], 2.0);
            seWithout = std::sqrt(own);
            seWith = std::sqrt(v2);
        }

        const std::array<double, 7> values{ages[i], rlm, rls, rms, sem[i], seWithout, seWith};
        for (std::size_t k = 0; k < values.size(); ++k)
            putFixed(field(k), values[k], 6);
        hat.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
}

}  // namespace splinelik
