#pragma once
// The fitted model on the display grids, with the previous fit kept beside it, and the
// band of the detrended Q-Q plot. Written by the statistics after each fit and by the
// centile dialog; read by the charts point by point.

#include "data/array2d.h"

#include <array>
#include <cstdint>
#include <vector>

// Points of a curve on the display grid (1..101) and of the Q-Q band (1..61).
inline constexpr std::int32_t CurvePoints = 101;
inline constexpr std::int32_t QQBandPoints = 61;

struct CurveState {
    // Single precision, points 1..CurvePoints; resized to 0..101 (contents cleared) each
    // time they are rebuilt; element 0 is no point and stays 0.
    std::vector<float> CurveAge = std::vector<float>(CurvePoints + 1);  // the display grid
    std::vector<float> CurveL = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurveM = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurveS = std::vector<float>(CurvePoints + 1);
    // Standard errors of the current fit only.
    std::vector<float> CurveSeL = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurveSeM = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurveSeS = std::vector<float>(CurvePoints + 1);
    // Velocity grid: from the 2nd to the next-to-last distinct age.
    std::vector<float> CurveVelAge = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurveMVelocity = std::vector<float>(CurvePoints + 1);  // dM/dx
    std::vector<float> CurveMAccel = std::vector<float>(CurvePoints + 1);     // d2M/dx2
    // CurveCent(j, i), bounds (0..CentCount, 0..101): row 0 the grid ages, row j the
    // centile with SD score CentZ(j) at grid point i; point 0 stays 0.
    Array2D<float> CurveCent{0, 0, 0, CurvePoints};

    // The previous fit, for comparison.
    std::vector<float> CurvePrevAge = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurvePrevL = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurvePrevM = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurvePrevS = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurvePrevVelAge = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurvePrevMVelocity = std::vector<float>(CurvePoints + 1);
    std::vector<float> CurvePrevMAccel = std::vector<float>(CurvePoints + 1);
    Array2D<float> CurvePrevCent{0, 0, 0, CurvePoints};  // valid while CurvePrevCentValid = 1
    std::int16_t CurvePrevValid = 0;      // 1 = the previous-fit arrays hold a fit
    std::int16_t CurvePrevCentValid = 0;  // 1 = CurvePrevCent holds that fit's centiles

    // Detrended Q-Q band, points 1..61: z from -3.0 to 3.0 in steps of 0.1, and the
    // half-width of the 95% band at each.
    std::array<float, QQBandPoints + 1> CurveQQZ{};
    std::array<float, QQBandPoints + 1> CurveQQHalfWidth{};
};
