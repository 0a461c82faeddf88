#pragma once
// The one exported routine of each numerical library, as the program calls it.
// Every argument passes by address; arrays start at the caller's element 1.

#include <cstdint>

#define LMS_ENTRY __attribute__((visibility("default")))

extern "C" {

// libsplinelik.so: one LMS fit of the working data set prepared by STARTCURVE.
LMS_ENTRY void FIT(const std::int32_t* n, const std::int32_t* ng, const double* x,
                   const double* y, const double* w, std::int32_t* iwork, double* work,
                   double* edf, double* alpha, double* start, double* xilast,
                   const double* xi, const double* power, const double* offset,
                   double* result, const std::int32_t* itlim, const double* tol,
                   std::int32_t* istart, const std::int32_t* ialpha,
                   std::int32_t* idummy, std::int32_t* ifault,
                   const std::int32_t* ilink) noexcept;

// libstartcurve.so: age sort, distinct ages, weight per age, starting smoothing parameters.
LMS_ENTRY void STARTCURVE(const std::int32_t* n, std::int32_t* ng, const double* x,
                          const double* y, const double* w, std::int32_t* iwork,
                          double* work, const std::int32_t* maxng, double* alpha,
                          const std::int32_t* ialpha, double* xmin, double* xmax,
                          double* ymin, double* ymax) noexcept;

// libgofstat.so: the Q tests of the z-scores over 2..kmax equal-count age groups.
LMS_ENTRY void GOFSTAT(const std::int32_t* n, const std::int32_t* ng, const double* w,
                       const std::int32_t* iwork, const double* z, double* q,
                       const std::int32_t* kmax) noexcept;

// libnormquant.so: the standard normal deviate of a lower-tail probability.
LMS_ENTRY void NORMQUANT(const double* prob, double* zval) noexcept;

// libnormprob.so: the lower-tail standard normal probability of a deviate.
LMS_ENTRY void NORMPROB(const double* z, double* p) noexcept;

// librank.so: fractional ranks (average rank - 0.5) / n, ties sharing their average.
LMS_ENTRY void RANK(const std::int32_t* n, const double* v, double* r, double* rmin,
                    double* rmax) noexcept;

// libmodelkeep.so: copies the results of a fit out of the work arrays.
LMS_ENTRY void AUTOSAVE(const std::int32_t* n, const std::int32_t* ng, const double* work,
                        const std::int32_t* iwork, const double* result, double* xtobs,
                        double* zobs, double* xgout, double* xtout, double* lout,
                        double* mout, double* sout, double* d2lout, double* d2mout,
                        double* d2sout, double* selout, double* semout,
                        double* sesout) noexcept;

// libarrayrange.so: the smallest and largest value of an array.
LMS_ENTRY void ARRAYRANGE(const std::int32_t* n, const double* v, double* vmin,
                          double* vmax) noexcept;
}
