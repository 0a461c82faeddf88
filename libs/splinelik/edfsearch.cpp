#include "edfsearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace splinelik {

namespace {

constexpr int MaxBracketSteps = 40;
constexpr int MaxBisections = 60;
constexpr int MaxSeekSteps = 8;
// The edf smoothed at one parameter and at another is monotone to well within this;
// a bound decides a step only when it clears the step's test by as much.
constexpr double Margin = 1e-9;
// An edf nearer 2 than this is the straight line's to rounding.
constexpr double LeastEdfAboveLine = 1e-12;

}  // namespace

EdfSearch::EdfSearch(std::function<double(double)> edfAt) : m_edfAt(std::move(edfAt)) {}

double EdfSearch::edfAtLog(double u)
{
    const auto at = std::ranges::lower_bound(m_samples, u, {}, &Sample::u);
    if (at != m_samples.end() && at->u == u)
        return at->edf;
    const double e = m_edfAt(std::exp(u));
    m_samples.insert(at, {u, e});
    return e;
}

// The start is smoothed at alpha itself, which exp(ln(alpha)) may miss by a rounding,
// unless its edf is known.
double EdfSearch::edfAtStart(double alpha, double u, double known)
{
    const double e = std::isnan(known) ? m_edfAt(alpha) : known;
    m_samples.push_back({u, e});
    return e;
}

// Lower and upper bound of the edf at ln(alpha) u from the nearest smooths at a larger
// and at a smaller parameter (infinite without one on that side); the edf itself
// where u was smoothed.
std::pair<double, double> EdfSearch::bounds(double u) const
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const auto at = std::ranges::lower_bound(m_samples, u, {}, &Sample::u);
    if (at != m_samples.end() && at->u == u)
        return {at->edf, at->edf};
    const double lower = at == m_samples.end() ? -Inf : at->edf;
    const double upper = at == m_samples.begin() ? Inf : std::prev(at)->edf;
    return {lower, upper};
}

// Secant steps of ln(edf - 2) against ln(alpha) until an edf lies within `window` of
// `level`: between the smooths nearest the level on either side (bisecting when the
// secant leaves them), or on from the nearest one along the slope of the last two or
// the slope given, at most a factor of 1000 at a step.
void EdfSearch::seek(double level, double window, double slope)
{
    const double widest = 3.0 * std::log(10.0);
    const auto g = [&](double e) { return std::log(std::max(e - 2.0, LeastEdfAboveLine)) - std::log(level - 2.0); };
    for (int i = 0; i < MaxSeekSteps; ++i) {
        const auto below = std::ranges::find_if(m_samples, [&](const Sample& s) { return s.edf < level; });
        const bool hasAbove = below != m_samples.begin();
        const bool hasBelow = below != m_samples.end();
        double next = 0.0;
        if (hasAbove && hasBelow) {
            const Sample& a = *std::prev(below);
            const Sample& b = *below;
            next = a.u - g(a.edf) * (b.u - a.u) / (g(b.edf) - g(a.edf));
            if (!(next > a.u && next < b.u))
                next = 0.5 * (a.u + b.u);
        } else {
            const auto from = hasAbove ? std::prev(below) : below;
            const auto other = hasAbove ? (from == m_samples.begin() ? from : std::prev(from)) : std::next(from);
            double s = slope;
            if (other != m_samples.end() && other != from) {
                const double secant = (g(other->edf) - g(from->edf)) / (other->u - from->u);
                if (secant < 0.0 && std::isfinite(secant))
                    s = secant;
            }
            next = std::clamp(from->u - g(from->edf) / s, from->u - widest, from->u + widest);
        }
        if (!std::isfinite(next))
            return;
        const double e = edfAtLog(next);
        if (!std::isfinite(e) || std::abs(e - level) < window)
            return;
    }
}

// The slope of ln(edf - 2) between the smooths nearest the aim on either side.
void EdfSearch::keepSlope(double aim, double& slope) const
{
    const auto below = std::ranges::find_if(m_samples, [&](const Sample& s) { return s.edf < aim; });
    if (below == m_samples.begin() || below == m_samples.end())
        return;
    const Sample& a = *std::prev(below);
    const double s = (std::log(below->edf - 2.0) - std::log(a.edf - 2.0)) / (below->u - a.u);
    if (s < 0.0 && std::isfinite(s))
        slope = s;
}

double EdfSearch::edfSmoothedAt(double alpha) const
{
    const double u = std::log(alpha);
    const auto at = std::ranges::lower_bound(m_samples, u, {}, &Sample::u);
    return at != m_samples.end() && at->u == u ? at->edf : std::numeric_limits<double>::quiet_NaN();
}

double EdfSearch::find(double alpha, double aim, double close, double& slope, double edfAtAlpha)
{
    m_samples.clear();
    double u = std::log(alpha);
    if (!std::isfinite(u))
        return alpha;
    const double e = edfAtStart(alpha, u, edfAtAlpha);
    if (!std::isfinite(e))
        return alpha;
    // Smooths just outside the band, the nearer edge first.
    const double firstSide = e > aim ? 1.0 : -1.0;
    seek(aim + firstSide * 1.5 * close, 0.5 * close, slope);
    seek(aim - firstSide * 1.5 * close, 0.5 * close, slope);
    keepSlope(aim, slope);

    // edf - aim where a smooth was needed, otherwise its sign as the bounds tell it:
    // the bracketing tests the sign of a product.
    const auto sideOfAim = [&](double at) {
        const auto [lower, upper] = bounds(at);
        if (lower != upper) {
            if (lower > aim + Margin)
                return 1.0;
            if (upper < aim - Margin)
                return -1.0;
        }
        return edfAtLog(at) - aim;
    };
    double side = e - aim;
    const double step = e > aim ? std::log(10.0) : -std::log(10.0);
    double lo = u;  // edf(exp(lo)) >= aim >= edf(exp(hi)) once bracketed
    double hi = u;
    bool bracketed = false;
    for (int i = 0; i < MaxBracketSteps && !bracketed; ++i) {
        const double next = u + step;
        const double sideNext = sideOfAim(next);
        if (sideNext * side <= 0.0) {
            lo = step > 0.0 ? u : next;
            hi = step > 0.0 ? next : u;
            bracketed = true;
        }
        u = next;
        side = sideNext;
    }
    if (!bracketed)
        return alpha;
    double mid = 0.5 * (lo + hi);
    for (int i = 0; i < MaxBisections; ++i) {
        mid = 0.5 * (lo + hi);
        const auto [lower, upper] = bounds(mid);
        bool above = false;
        if (lower != upper && lower >= aim + close + Margin) {
            above = true;
        } else if (lower != upper && upper <= aim - close - Margin) {
            above = false;
        } else {
            const double em = edfAtLog(mid);
            if (std::abs(em - aim) < close)
                break;
            above = em > aim;
        }
        if (above)
            lo = mid;
        else
            hi = mid;
    }
    return std::exp(mid);
}

}  // namespace splinelik
