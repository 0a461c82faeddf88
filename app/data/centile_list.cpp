#include "data/centile_list.h"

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
