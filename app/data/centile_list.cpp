#include "data/centile_list.h"

#include "data/locale_numbers.h"
#include "platform/numeric_libraries.h"

#include <algorithm>
#include <utility>

double SdScoreOfCentile(double pct)
{
    double z = 0.0;
    numlib::NORMQUANT(pct / 100.0, z);
    return z;
}

double CentileOfSdScore(double z)
{
    double p = 0.0;
    numlib::NORMPROB(z, p);
    return 100.0 * p;
}

namespace {

// How far the outer of count centiles step apart lie from the median.
double outerSdScore(double step, std::int32_t count) { return step * (count - 1) / 2.0; }

}  // namespace

bool EqualCentilesDrawable(double step, std::int32_t count)
{
    return step > 0.0 && outerSdScore(step, count) <= MaxCentileSdScore;
}

QString CentileSpacingRefused(double step, std::int32_t count)
{
    // Seven digits, or as many more as it takes to tell each figure from the limit it is
    // measured against: a spacing a hair over the widest one otherwise reads as that
    // spacing itself ("2.666667 ... can be at most 2.666667").
    const double outer = outerSdScore(step, count);
    const double widest = 2.0 * MaxCentileSdScore / (count - 1);
    const auto apart = [](double value, double limit) {
        constexpr int ShownDigits = 7;
        constexpr int AllDigits = 17;  // every double reads back from 17 digits
        int digits = ShownDigits;
        while (digits < AllDigits && ShownGeneral(value, digits) == ShownGeneral(limit, digits))
            ++digits;
        return digits;
    };
    const int stepDigits = apart(step, widest);
    const int outerDigits = apart(outer, MaxCentileSdScore);
    return QStringLiteral("A spacing of %1 puts the outer of %2 centiles %3 "
                          "SD from the median, where no centile can be drawn. The spacing between "
                          "%2 centiles can be at most %4.")
        .arg(ShownGeneral(step, stepDigits))
        .arg(count)
        .arg(ShownGeneral(outer, outerDigits))
        .arg(ShownGeneral(widest, stepDigits));
}

void SortSingles(std::vector<float>& a, std::int32_t n)
{
    const std::int32_t last = std::min<std::int32_t>(n, static_cast<std::int32_t>(a.size()) - 1);
    for (std::int32_t i = 1; i <= last - 1; ++i)
        for (std::int32_t j = i + 1; j <= last; ++j)
            if (a[i] > a[j])
                std::swap(a[i], a[j]);
}

void SelectUsedCentiles(CentState& cent)
{
    cent.CentCount = cent.CentUsedCount;
    cent.CentZ.assign(static_cast<std::size_t>(cent.CentCount) + 1, 0.0f);
    for (std::int32_t i = 1; i <= cent.CentCount; ++i)
        cent.CentZ[static_cast<std::size_t>(i)] = cent.CentUsedZ[static_cast<std::size_t>(i)];
    if (cent.CentCount > 1)
        SortSingles(cent.CentZ, cent.CentCount);
}
