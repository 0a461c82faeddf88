#pragma once
// The search for the smoothing parameter at which a spline's smoother has a given edf,
// by which the iteration sets each spline's parameter to meet its target edf.

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace splinelik {

// Finds the smoothing parameter alpha at which an edf that falls as alpha grows meets
// an aim: from the start, ln(alpha) is bracketed in steps of ln 10 (at most 40), then
// the bracket is bisected (at most 60 times) until the edf at a midpoint lies within
// `close` of the aim; the parameter is that of the last midpoint.
//
// Every step asks only on which side of the aim the edf lies (bracketing), or of the
// band within `close` of it (bisection). Since the edf falls as alpha grows, the edfs
// already smoothed at a larger and at a smaller parameter bound it, and a step those
// bounds decide (by a margin far above rounding) needs no smooth. Before bracketing,
// secant steps of ln(edf - 2) against ln(alpha), a nearly straight line, smooth just
// outside either edge of the band; after them almost every step is decided by the
// bounds. The parameter is the one a smooth at every step gives, bit for bit, in half
// to two thirds of the smooths.
class EdfSearch {
public:
    // edfAt: the edf of the smoother at a smoothing parameter (one smooth a call).
    explicit EdfSearch(std::function<double(double)> edfAt);

    // The parameter found from alpha; alpha itself when alpha or its edf is not finite
    // or no bracket is found. slope: the slope of ln(edf - 2) against ln(alpha) that the
    // first secant step takes (-1/4 suits a spline far from both the straight line and
    // interpolation); on return the slope found across the aim, for the next search.
    // edfAtAlpha: the edf already smoothed at alpha itself, or NaN to smooth it.
    double find(double alpha, double aim, double close, double& slope,
                double edfAtAlpha = std::numeric_limits<double>::quiet_NaN());

    // The smooths the last search made.
    std::size_t smooths() const { return m_samples.size(); }
    // The edf the last search smoothed at a parameter, when it smoothed there (NaN
    // otherwise).
    double edfSmoothedAt(double alpha) const;

private:
    struct Sample {
        double u = 0.0;  // ln(alpha)
        double edf = 0.0;
    };

    double edfAtLog(double u);
    double edfAtStart(double alpha, double u, double known);
    std::pair<double, double> bounds(double u) const;
    void seek(double level, double window, double slope);
    void keepSlope(double aim, double& slope) const;

    std::function<double(double)> m_edfAt;
    std::vector<Sample> m_samples;  // the smooths of this search, in ascending ln(alpha)
};

}  // namespace splinelik
