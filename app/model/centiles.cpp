#include "model/centiles.h"

#include "model/checked_math.h"

#include <algorithm>
#include <cmath>

double CalcCentile(float l, float m, float s, float z)
{
    const double ld = l, md = m, sd = s, zd = z;
    double value = 0.0;
    if (ld == 0.0) {
        value = md * std::exp(sd * zd);
    } else {
        // The Box-Cox base must be positive: with a negative (or zero) base no measurement
        // has this z-score, even where a whole-number power 1/L would give a number.
        const double base = 1.0 + ld * sd * zd;
        if (!(base > 0.0))
            return CentileFailed;
        value = md * std::pow(base, 1.0 / ld);
    }
    return std::isfinite(value) ? value : CentileFailed;
}

void CalcCentileCurves(std::span<const float> l, std::span<const float> m,
                       std::span<const float> s, std::span<const float> ages,
                       Array2D<float>& cent, CentState& centState)
{
    const std::int32_t count = centState.CentCount;
    cent.reset(0, count, 0, CurvePoints);
    centState.CentFailed.assign(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
    centState.CentUnavailable = FlagFalse;
    try {
        for (const auto* a : {&l, &m, &s, &ages})
            checkIndex(CurvePoints, a->size());
        checkIndex(count, centState.CentZ.size());
        for (std::int32_t i = 1; i <= CurvePoints; ++i) {
            cent(0, i) = ages[i];
            for (std::int32_t j = 1; j <= count; ++j) {
                const float c = toSingle(CalcCentile(l[i], m[i], s[i], centState.CentZ[j]));
                cent(j, i) = c;
                if (c == CentileFailed)
                    centState.CentFailed[j] = 1;
            }
        }
    } catch (const CalcError&) {
        centState.CentUnavailable = FlagTrue;
        return;
    }
    const auto isGood = [&](std::int32_t j) { return centState.CentFailed[j] == 0; };
    if (std::none_of(centState.CentFailed.begin() + 1, centState.CentFailed.end(),
                     [](std::int16_t failed) { return failed == 0; })) {
        centState.CentUnavailable = FlagTrue;
        return;
    }
    // A failed centile is drawn as a copy of the good centile nearest to it in SD score.
    // Where 1 + L S z is not positive the failing SD scores lie beyond a threshold on one
    // side (the low ones under L > 0, the high ones under L < 0), so a failing low centile
    // takes the lowest good one and a failing high centile the highest: never a curve on
    // the far side of the median. Only CentFailed tells the copies from the centiles.
    const auto nearestGood = [&](std::int32_t j) {
        std::int32_t nearest = 0;
        double distance = INFINITY;
        for (std::int32_t g = 1; g <= count; ++g) {
            const double d = std::fabs(static_cast<double>(centState.CentZ[g]) - centState.CentZ[j]);
            if (isGood(g) && d < distance) {
                nearest = g;
                distance = d;
            }
        }
        return nearest;
    };
    for (std::int32_t j = 1; j <= count; ++j) {
        if (isGood(j))
            continue;
        const std::int32_t source = nearestGood(j);
        for (std::int32_t i = 1; i <= CurvePoints; ++i)
            cent(j, i) = cent(source, i);
    }
}

void BuildCentileList(CentState& cent, Messages& messages)
{
    std::int32_t used = 0;
    for (std::int32_t i = 1; i <= CentListRows; ++i)
        if (cent.CentListPct[i] != EmptyCentileSlot)
            ++used;
    cent.CentUsedCount = used;
    if (used == 0) {
        messages.show(QStringLiteral("The minimum number of percentiles is 1."), ProgramTitle);
        cent.CentListPct[1] = 50.0f;
        cent.CentListZ[1] = 0.0f;
        cent.CentUsedCount = 1;
        cent.CentUsedZ = {0.0f, 0.0f};
        cent.CentUsedPct = {0.0f, 50.0f};
        return;
    }
    cent.CentUsedZ.assign(static_cast<std::size_t>(used) + 1, 0.0f);
    cent.CentUsedPct.assign(static_cast<std::size_t>(used) + 1, 0.0f);
    std::int32_t j = 0;
    for (std::int32_t i = 1; i <= CentListRows; ++i) {
        if (cent.CentListPct[i] != EmptyCentileSlot) {
            ++j;
            cent.CentUsedZ[j] = cent.CentListZ[i];
            cent.CentUsedPct[j] = cent.CentListPct[i];
        }
    }
}
