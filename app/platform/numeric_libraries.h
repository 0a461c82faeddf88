#pragma once
// Typed calls of the numerical libraries' entries. Every array is the program's own
// array: element 0 unused, element 1 passed as the library's first element, its size
// checked against what the call will touch. Outputs are references or spans over
// the caller's variables, so that a temporary can never receive a result.
// Each call throws platform::LibraryError when its library cannot be loaded.

#include <cstdint>
#include <span>

namespace numlib {

// One LMS fit (libsplinelik). The spare integer argument is passed as 0.
void FIT(std::int32_t n, std::int32_t ng, std::span<const double> x,
         std::span<const double> y, std::span<const double> w,
         std::span<std::int32_t> iwork, std::span<double> work, std::span<double> edf,
         std::span<double> alpha, std::span<double> start, double& xilast, double xi,
         double power, double offset, std::span<double> result,
         std::span<const std::int32_t> itlim, std::span<const double> tol,
         std::int32_t& istart, std::int32_t ialpha, std::int32_t& ifault,
         std::span<const std::int32_t> ilink);

// Sort, distinct ages and starting smoothing parameters (libstartcurve).
void STARTCURVE(std::int32_t n, std::int32_t& ng, std::span<const double> x,
                std::span<const double> y, std::span<const double> w,
                std::span<std::int32_t> iwork, std::span<double> work, std::int32_t maxng,
                std::span<double> alpha, std::int32_t ialpha, double& xmin, double& xmax,
                double& ymin, double& ymax);

// Q tests (libgofstat); q holds 4 x kmax values after its element 0.
void GOFSTAT(std::int32_t n, std::int32_t ng, std::span<const double> w,
             std::span<const std::int32_t> iwork, std::span<const double> work,
             std::span<double> q, std::int32_t kmax);

// Normal quantile (libnormquant) and normal probability (libnormprob).
void NORMQUANT(double prob, double& zval);
void NORMPROB(double z, double& p);

// Fractional ranks (librank).
void RANK(std::int32_t n, std::span<const double> v, std::span<double> r, double& rmin,
          double& rmax);

// Copy of a fit's results out of the work arrays (libmodelkeep).
void AUTOSAVE(std::int32_t n, std::int32_t ng, std::span<const double> work,
              std::span<const std::int32_t> iwork, std::span<const double> result,
              std::span<double> xtobs, std::span<double> zobs, std::span<double> xgout,
              std::span<double> xtout, std::span<double> lout, std::span<double> mout,
              std::span<double> sout, std::span<double> d2lout, std::span<double> d2mout,
              std::span<double> d2sout, std::span<double> selout, std::span<double> semout,
              std::span<double> sesout);

// Smallest and largest of v(1..n) (libarrayrange).
void ARRAYRANGE(std::int32_t n, std::span<const double> v, double& vmin, double& vmax);

}  // namespace numlib
