#pragma once
// Fits made by hand for the statistics tests: natural cubic splines with known values and
// derivatives, the fit-result arrays built from them as the fitting library would leave
// them, and a scoped locale.

#include "data/fit_state.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// Failing comparisons of texts print the text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A natural cubic spline with knots k(1..n), written in the truncated power basis
// f(t) = a + b t + sum_j beta_j (t - k_j)+^3 with sum beta = sum beta k = 0, so that it is
// linear beyond both end knots and its second derivative is 0 at them. Its values and
// derivatives are computed from this form, independently of any spline formula of the
// program.
struct NaturalSpline {
    double a = 0.0;
    double b = 0.0;
    std::vector<double> knots;
    std::vector<double> beta;

    double value(double t) const
    {
        double f = a + b * t;
        for (std::size_t j = 0; j < knots.size(); ++j)
            if (t > knots[j])
                f += beta[j] * std::pow(t - knots[j], 3);
        return f;
    }
    double d1(double t) const
    {
        double f = b;
        for (std::size_t j = 0; j < knots.size(); ++j)
            if (t > knots[j])
                f += 3.0 * beta[j] * std::pow(t - knots[j], 2);
        return f;
    }
    double d2(double t) const
    {
        double f = 0.0;
        for (std::size_t j = 0; j < knots.size(); ++j)
            if (t > knots[j])
                f += 6.0 * beta[j] * (t - knots[j]);
        return f;
    }
};

// free holds beta of the first n - 2 knots; the last two are solved for naturalness.
inline NaturalSpline makeNaturalSpline(const std::vector<double>& knots, double a, double b,
                                       std::vector<double> free)
{
    const std::size_t n = knots.size();
    double s0 = 0.0, s1 = 0.0;
    for (std::size_t j = 0; j + 2 < n; ++j) {
        s0 += free[j];
        s1 += free[j] * knots[j];
    }
    const double last = (-s1 + s0 * knots[n - 2]) / (knots[n - 1] - knots[n - 2]);
    free.resize(n);
    free[n - 1] = last;
    free[n - 2] = -s0 - last;
    return {a, b, knots, free};
}

// The fitting-scale age of x for a transformed scale: u = ln(x + offset) or
// (x + offset)^power, mapped linearly so that the first and last ages stay in place.
struct PowerScale {
    double power = 1.0;
    double offset = 0.0;
    double first = 0.0;
    double last = 1.0;

    double u(double x) const
    {
        return power == 0.0 ? std::log(x + offset) : std::pow(x + offset, power);
    }
    double operator()(double x) const
    {
        const double slope = (last - first) / (u(last) - u(first));
        return first + slope * (u(x) - u(first));
    }
};

// A fit on the distinct ages `ages` whose L, M and S are the given splines of the fitting
// scale t(x): the values and second derivatives at the distinct ages, as AUTOSAVE copies
// them. For a curve with a log link the spline is that of ln M (ln S), the scale its
// second derivatives are on. Standard errors are the smooth functions 0.01 + 0.001 x, and
// so on, for the interpolation tests.
struct HandFit {
    std::vector<double> ages;
    std::function<double(double)> t = [](double x) { return x; };
    double scale = 0.0;  // FitAgeScale
    double power = 1.0;
    double offset = 0.0;
    NaturalSpline l, m, s;
    std::array<double, 4> edf{0, 4, 5, 4};
    std::array<std::int32_t, 4> link{0, 0, 0, 0};
    std::int32_t n = 100;  // working records

    FitState build() const
    {
        FitState fit;
        const auto ng = static_cast<std::int32_t>(ages.size());
        FitSnapshot& used = fit.FitUsed;
        used.WorkCount = n;
        used.WorkAgeCount = ng;
        used.WorkAgeMin = ages.front();
        used.WorkAgeMax = ages.back();
        used.FitAgeScale = scale;
        used.FitAgePower = power;
        used.FitAgeOffset = offset;
        used.FitEdf = edf;
        used.FitLink = link;
        fit.FitAgeScale = scale;
        fit.FitAgePower = power;
        fit.FitAgeOffset = offset;
        fit.FitEdf = edf;
        fit.FitLink = link;
        for (auto* a : {&fit.FitAge, &fit.FitAgeT, &fit.FitL, &fit.FitM, &fit.FitS, &fit.FitLCurv,
                        &fit.FitMCurv, &fit.FitSCurv, &fit.FitLSe, &fit.FitMSe, &fit.FitSSe,
                        &fit.FitMVelocity, &fit.FitMAccel, &fit.FitMSlope})
            a->assign(static_cast<std::size_t>(ng) + 1, 0.0);
        fit.FitZ.assign(static_cast<std::size_t>(n) + 1, 0.0);
        fit.FitZQuantile.assign(static_cast<std::size_t>(n) + 1, 0.0);
        for (std::int32_t i = 1; i <= ng; ++i) {
            const double x = ages[static_cast<std::size_t>(i - 1)];
            const double ti = t(x);
            fit.FitAge[i] = x;
            // On the original age the library leaves the transformed ages untouched.
            fit.FitAgeT[i] = scale == 0.0 ? 0.0 : ti;
            fit.FitL[i] = l.value(ti);
            fit.FitLCurv[i] = l.d2(ti);
            fit.FitM[i] = link[2] == 1 ? std::exp(m.value(ti)) : m.value(ti);
            fit.FitMCurv[i] = m.d2(ti);
            fit.FitS[i] = link[3] == 1 ? std::exp(s.value(ti)) : s.value(ti);
            fit.FitSCurv[i] = s.d2(ti);
            fit.FitLSe[i] = 0.01 + 0.001 * x;
            fit.FitMSe[i] = 0.2 + 0.01 * x;
            fit.FitSSe[i] = 0.003 + 0.0001 * x;
        }
        return fit;
    }
};

// Sets the default locale for the life of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_saved); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale m_saved;
};
