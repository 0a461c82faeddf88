#pragma once
// Precision of a finished fit: the pointwise standard errors of the L, M and S curves
// at the distinct ages, and the per-age diagnostic records of "hat.txt" (correlations
// of the three estimates and the standard error of the 10th centile).

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>

namespace splinelik {

// The standard normal deviate of the 10th centile, -1.28155 in single precision.
inline constexpr double Centile10Z = -1.2815500497817993;

// VAR: two factors per age whose product is the squared standard error of one curve.
// Spline (edfk >= 2): sek(i) = leverage / W and vk(i) = 1 / I, where sek holds the
// smoother's leverages on entry (from TRACE); their product is sd^2 times the
// leverage at that age, since sd^2 = 1 / (I W). The smoothing parameter ak is not
// needed: the leverage is taken as it comes, never as 1 - alpha sd^2 h, which loses
// it to cancellation where it is small. Held or constant
// curve: sek(i) = 1 / n and vk(i) the residual variance of the working values about
// the curve, counted once per observation, over n - trk degrees of freedom; for a
// log-link curve (ilk = 1) the working values yk are first taken back by exp.
// n is the number of observations, ncnt the count per age, wg the weight per age,
// ik the information per unit weight and sdk the working standard deviation.
void VAR(std::int32_t n, double trk, double edfk, double ak, std::span<const std::int32_t> ncnt,
         std::span<const double> fk, std::span<double> yk, std::span<const double> sdk,
         std::span<const double> wg, std::span<double> sek, std::span<double> vk,
         std::span<const double> ik, std::int32_t ilk);

// HESSAN: one "hat.txt" record per distinct age, seven fields of 16 characters with
// 6 decimals: the age, the correlations of the L-M, L-S and M-S estimates (0 unless
// both curves are estimated as splines or straight lines, `estimated`), the standard
// error of M, and the standard error of the
// 10th centile without and with the correlations. The centile fields are 0 when the
// centile is undefined at some age (1 + L S z below 0.001); at L = 0 they use the
// log-normal limit of the centile. ages are the distinct ages on the original scale.
void HESSAN(const std::array<bool, 3>& estimated, std::span<const double> ages,
            std::span<const double> sel, std::span<const double> sem, std::span<const double> ses,
            std::span<const double> lg, std::span<const double> mg, std::span<const double> sg,
            std::ostream& hat);

}  // namespace splinelik
