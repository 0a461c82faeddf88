// Pointwise standard errors, the "hat.txt" records and the fixed-width number fields.

#include "fixedfields.h"
#include "precision.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using splinelik::test::Dense;

namespace {

// The string starts full of question marks, so a position that putFixed leaves unwritten shows up
// in the comparison instead of passing for a blank.
std::string fixed(double v, std::size_t width, int decimals)
{
    std::string s(width, '?');
    splinelik::putFixed(s, v, decimals);
    return s;
}

std::string integer(std::int64_t v, std::size_t width)
{
    std::string s(width, '?');
    splinelik::putInteger(s, v);
    return s;
}

// Parallel vectors with one entry per age: the three curves, then their standard errors.
// sampleCurves fills them by position, so the order of the members matters.
struct HatCurves {
    std::vector<double> ages, l, m, s, seL, seM, seS;
};

HatCurves sampleCurves()
{
    return {{2.385, 4.0, 7.25},
            {0.5, -0.3, 1.2},
            {10.0, 12.5, 15.0},
            {0.1, 0.12, 0.08},
            {0.05, 0.2, 0.1},
            {0.3, 0.25, 0.4},
            {0.004, 0.006, 0.005}};
}

// The records of HESSAN with `estimated` telling which curves are fitted as splines or
// straight lines.
std::string hatText(const HatCurves& c, std::array<bool, 3> estimated)
{
    std::ostringstream out;
    // HESSAN takes the standard errors before the curves, the reverse of their order in HatCurves.
    // All six are vectors of doubles, so the compiler would not notice a swap.
    splinelik::HESSAN(estimated, c.ages, c.seL, c.seM, c.seS, c.l, c.m, c.s, out);
    return out.str();
}
constexpr std::array<bool, 3> AllEstimated{true, true, true};

// The seven numbers of each record, read back from their fixed columns.
std::vector<std::array<double, 7>> parseHat(const std::string& text)
{
    std::vector<std::array<double, 7>> rows;
    // A record is seven fields of 16 characters and a carriage return with line feed: 7 * 16 + 2 =
    // 114.
    for (std::size_t pos = 0; pos < text.size(); pos += 114) {
        EXPECT_EQ(text.substr(pos + 112, 2), "\r\n");
        std::array<double, 7> row{};
        for (std::size_t k = 0; k < 7; ++k) {
            const std::string field = text.substr(pos + 16 * k, 16);
            const auto first = field.find_first_not_of(' ');
            EXPECT_NE(first, std::string::npos);
            EXPECT_EQ(field.substr(field.size() - 7, 1), ".") << field;  // six decimals
            // from_chars does not skip leading blanks, hence the search for the first other
            // character. It also ignores the locale, so a decimal comma would not be read as a
            // point.
            std::from_chars(field.data() + first, field.data() + field.size(), row[k]);
        }
        rows.push_back(row);
    }
    return rows;
}

double centile10(double l, double m, double s)
{
    const double z = splinelik::Centile10Z;
    // The power form divides by L, so L = 0 needs its limit, the log-normal centile. The base 1 +
    // L S z must be positive, which callers have to ensure.
    return l == 0.0 ? m * std::exp(s * z) : m * std::pow(1.0 + l * s * z, 1.0 / l);
}

}  // namespace

TEST(FixedFields, RightAlignedRoundedOrAsterisks)
{
    EXPECT_EQ(fixed(2.385, 16, 6), "        2.385000");
    EXPECT_EQ(fixed(-0.25, 16, 6), "       -0.250000");
    EXPECT_EQ(fixed(5.04, 7, 1), "    5.0");
    EXPECT_EQ(fixed(-123456.06, 12, 1), "   -123456.1");
    EXPECT_EQ(fixed(12345678901.25, 12, 1), "************");  // 13 characters
    EXPECT_EQ(fixed(-123456789.0, 12, 1), "-123456789.0");  // fits exactly
    EXPECT_EQ(fixed(std::nan(""), 7, 1), "*******");
    EXPECT_EQ(integer(21, 5), "   21");
    EXPECT_EQ(integer(123456, 5), "*****");
}

TEST(PointwiseVariance, HeldAndConstantCurvesUseTheResidualsPerObservation)
{
    // Three ages with 2, 4 and 1 observations (N = 7) about a curve of 5:
    // s = 2 * 1 + 4 * 2.25 + 1 * 0.25 = 11.25.
    const std::vector<std::int32_t> ncnt{2, 4, 1};
    const std::vector<double> fk(3, 5.0), sd(3, 1.0), wg{2, 4, 1}, info(3, 1.0);
    const struct {
        const char* name;
        double trk;
        std::int32_t link;
        // The log link case gives yk as logarithms while fk stays 5 on the natural scale. The same
        // 11.25 is expected, so the residuals must be taken after undoing the logarithm.
        std::vector<double> yk;
        double variance;
    } cases[] = {
        {"constant", 1.0, 0, {4.0, 6.5, 5.5}, 11.25 / 6.0},
        {"held", 0.0, 0, {4.0, 6.5, 5.5}, 11.25 / 7.0},
        {"constant, log link", 1.0, 1, {std::log(4.0), std::log(6.5), std::log(5.5)}, 11.25 / 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto yk = c.yk;
        std::vector<double> sek(3, 99.0), vk(3);
        splinelik::VAR(7, c.trk, c.trk, 1.0, ncnt, fk, yk, sd, wg, sek, vk, info, c.link);
        for (std::size_t i = 0; i < 3; ++i) {
            // The first factor is 1/N whatever was in sek before, here 99. Multiplied by the
            // second it gives the variance of a mean: 1.875 / 7, about 0.268, for the constant
            // curve.
            EXPECT_DOUBLE_EQ(sek[i], 1.0 / 7.0);
            EXPECT_NEAR(vk[i], c.variance, 1e-14);
        }
    }
}

TEST(PointwiseVariance, SplineFactorsGiveLeverageTimesWorkingVariance)
{
    // sd^2 = 1 / (I W); the product of the factors is sd^2 times the leverage, taken
    // as it comes: a leverage of 1e-12 is not lost to 1 - alpha sd^2 h.
    const std::vector<std::int32_t> ncnt{1, 1};
    const std::vector<double> fk(2), wg{4.0, 2.5}, info{0.5, 8.0};
    std::vector<double> yk(2), sd(2), sek{0.3, 1e-12}, vk(2);
    for (std::size_t i = 0; i < 2; ++i)
        sd[i] = 1.0 / std::sqrt(info[i] * wg[i]);
    // VAR reads the leverages from sek and overwrites them with its first factor, so they are kept
    // here for the comparison.
    const std::vector<double> leverage = sek;
    splinelik::VAR(20, 4.2, 4.0, 1.5, ncnt, fk, yk, sd, wg, sek, vk, info, 1);
    for (std::size_t i = 0; i < 2; ++i) {
        const double var = 1.0 / (info[i] * wg[i]);
        // The tolerance is relative to the product, about 5e-14 at the second age (0.05 * 1e-12).
        // A fixed one would let a lost small leverage pass.
        EXPECT_NEAR(sek[i] * vk[i], var * leverage[i], 1e-15 * var * leverage[i]);
    }
}

TEST(HatFile, RecordsHoldCorrelationsAndCentileErrorsInFixedColumns)
{
    const HatCurves c = sampleCurves();
    const std::string text = hatText(c, AllEstimated);
    // Fatal on a mismatch, because the loop below indexes three parsed rows.
    ASSERT_EQ(text.size(), 3u * 114u);
    const auto rows = parseHat(text);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const double l = c.l[i], m = c.m[i], s = c.s[i];
        // Expected information of (L, M, S), inverted densely.
        Dense info(3);
        info(0, 0) = 1.75L * s * s;
        info(1, 1) = (1.0L / (s * s) + 2.0L * l * l) / (m * m);
        info(2, 2) = 2.0L / (s * s);
        info(0, 1) = info(1, 0) = -0.5L / m;
        info(0, 2) = info(2, 0) = s * l;
        info(1, 2) = info(2, 1) = 2.0L * l / (s * m);
        const Dense v = splinelik::test::inverse(info);
        const auto corr = [&](int a, int b) {
            // The determinant cancels in this ratio, so only the cofactors count. At the first age
            // they give 10.05 / sqrt(200 * 3.4975), a correlation of L and M of about 0.38.
            return static_cast<double>(v(a, b) / std::sqrt(v(a, a) * v(b, b)));
        };
        // Derivatives of the 10th centile by central differences.
        const double step = 1e-6;
        const double dl = (centile10(l + step, m, s) - centile10(l - step, m, s)) / (2 * step);
        const double dm = (centile10(l, m + step, s) - centile10(l, m - step, s)) / (2 * step);
        const double ds = (centile10(l, m, s + step) - centile10(l, m, s - step)) / (2 * step);
        const std::array<double, 3> g{dl * c.seL[i], dm * c.seM[i], ds * c.seS[i]};
        const double own = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
        // The variance of the centile to first order: the squared terms alone for the sixth field,
        // and twice each correlated product added for the seventh.
        const double withCorr = own + 2 * (corr(0, 1) * g[0] * g[1] + corr(0, 2) * g[0] * g[2] +
                                           corr(1, 2) * g[1] * g[2]);
        EXPECT_DOUBLE_EQ(rows[i][0], c.ages[i]);
        // Six printed decimals round by up to 5e-7, so no closer agreement can be asked of a
        // parsed field.
        EXPECT_NEAR(rows[i][1], corr(0, 1), 1e-6);
        EXPECT_NEAR(rows[i][2], corr(0, 2), 1e-6);
        EXPECT_NEAR(rows[i][3], corr(1, 2), 1e-6);
        EXPECT_NEAR(rows[i][4], c.seM[i], 1e-6);
        EXPECT_NEAR(rows[i][5], std::sqrt(own), 2e-6);
        EXPECT_NEAR(rows[i][6], std::sqrt(withCorr), 2e-6);
    }
}

TEST(HatFile, CorrelationsNeedBothCurvesEstimated)
{
    const HatCurves c = sampleCurves();
    for (const auto& row : parseHat(hatText(c, {false, false, false}))) {
        EXPECT_EQ(row[1], 0.0);
        EXPECT_EQ(row[2], 0.0);
        EXPECT_EQ(row[3], 0.0);
    }
    // M held or constant: only the L-S correlation remains.
    for (const auto& row : parseHat(hatText(c, {true, false, true}))) {
        EXPECT_EQ(row[1], 0.0);
        EXPECT_NE(row[2], 0.0);
        EXPECT_EQ(row[3], 0.0);
    }
}

TEST(HatFile, UndefinedCentileAnywhereLeavesItsFieldsZeroAtEveryAge)
{
    HatCurves c = sampleCurves();
    c.l[2] = 10.0;  // 1 + 10 * 0.08 * (-1.28155) < 0.001
    // The first two ages have a defined centile and still must show zeros, so one failing age
    // decides for the whole file. The standard error of M does not depend on the centile and
    // stays.
    for (const auto& row : parseHat(hatText(c, AllEstimated))) {
        EXPECT_EQ(row[5], 0.0);
        EXPECT_EQ(row[6], 0.0);
        EXPECT_GT(row[4], 0.0);
    }
}

TEST(HatFile, CentileErrorAtLZeroIsTheLogNormalLimit)
{
    HatCurves c = sampleCurves();
    c.l[1] = 0.0;
    // With no curve estimated the correlations are zero, which is why the sixth and seventh fields
    // are both compared with the same value below.
    const auto rows = parseHat(hatText(c, {false, false, false}));
    // The centile's derivative by L at 0, from the Box-Cox form on both sides of 0.
    const double l = 0.0, m = c.m[1], s = c.s[1], step = 1e-5;
    // Rounding in 1 + L S z is magnified by 1/L and again by the division by the step, so a step
    // ten times smaller would make that error about a hundred times larger.
    const double dl = (centile10(l + step, m, s) - centile10(l - step, m, s)) / (2 * step);
    const double dm = centile10(l, m, s) / m;
    const double ds = centile10(l, m, s) * splinelik::Centile10Z;
    const double own = std::pow(dl * c.seL[1], 2) + std::pow(dm * c.seM[1], 2) + std::pow(ds * c.seS[1], 2);
    EXPECT_NEAR(rows[1][5], std::sqrt(own), 2e-6);
    EXPECT_NEAR(rows[1][6], std::sqrt(own), 2e-6);
}

TEST(HatFile, DecimalPointIgnoresTheProcessLocale)
{
    // Copied into a string because later setlocale calls may overwrite the text the pointer refers
    // to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    // A stream takes the global C++ locale when it is constructed, so this has to come before
    // hatText builds its own.
    const std::locale previous = std::locale::global(std::locale("de_DE.utf8"));
    const std::string text = hatText(sampleCurves(), AllEstimated);
    std::string field(7, ' ');
    splinelik::putFixed(field, 1234.5, 1);
    // Both locales are restored before the checks. The C++ one goes first, since setting a named
    // global locale also sets the C locale, which the next line then puts back exactly.
    std::locale::global(previous);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_EQ(text.substr(0, 16), "        2.385000");
    // Grouping is covered as well as the decimal sign: German conventions would write 1.234,5.
    EXPECT_EQ(field, " 1234.5");
}
