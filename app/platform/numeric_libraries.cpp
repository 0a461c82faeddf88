/*
 * Passes the program's arrays and scalars to library entries that take every argument by address.
 * Each wrapper first binds its entry, then turns each span into a pointer to element 1 after
 * checking its length, and makes the call last. A short array therefore throws before the library
 * has run. Status values such as ifault go back to the caller as the library leaves them.
 */
#include "platform/numeric_libraries.h"

#include "platform/library_loader.h"

#include <lms/entries.h>
#include <lms/worklayout.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace numlib {
namespace {

// Element 1 of a program array that the library will read or write from 1 to count.
template <class T>
T* element1(std::span<T> a, std::int64_t count, const char* what)
{
    // The size must exceed count because element 0 takes a place too: a count of 5 needs 6
    // elements, and a count of 0 still needs 1. The count is 64-bit, so that sums such as 2n + ng
    // cannot wrap before they are compared.
    if (count < 0 || static_cast<std::int64_t>(a.size()) <= count)
        throw std::length_error(std::string("Array ") + what + " is too short for the call.");
    // For a count of 0 this may point just past the end, which is valid as long as it is not read.
    return a.data() + 1;
}

// The entry of a library, bound at its first successful call.
#define BIND(library, entry) \
    static auto* const bound = platform::bindEntry<decltype(::entry)>(library, #entry)

}  // namespace

// The lengths demanded here are the contract with the library. With n = 10 and ng = 4, IWORK must
// offer 24 elements after element 0, so a span of at least 25.
void FIT(std::int32_t n, std::int32_t ng, std::span<const double> x,
         std::span<const double> y, std::span<const double> w,
         std::span<std::int32_t> iwork, std::span<double> work, std::span<double> edf,
         std::span<double> alpha, std::span<double> start, double& xilast, double xi,
         double power, double offset, std::span<double> result,
         std::span<const std::int32_t> itlim, std::span<const double> tol,
         std::int32_t& istart, std::int32_t ialpha, std::int32_t& ifault,
         std::span<const std::int32_t> ilink)
{
    // When binding throws, the static stays uninitialised and the next call tries again. Binding
    // comes before the array checks, so a library that fails to load is reported ahead of a short
    // array.
    BIND("splinelik", FIT);
    // A local variable, since the entry needs an address even for an argument the callers do not
    // have.
    std::int32_t spare = 0;
    bound(&n, &ng, element1(x, n, "X"), element1(y, n, "Y"), element1(w, n, "W"),
          element1(iwork, 2 * std::int64_t{n} + ng, "IWORK"),
          element1(work, work::realUsed(n, ng), "WORK"), element1(edf, 3, "EDF"),
          element1(alpha, 3, "ALPHA"), element1(start, 3, "START"), &xilast, &xi, &power,
          &offset, element1(result, 6, "RESULT"), element1(itlim, 3, "ITLIM"),
          element1(tol, 4, "TOL"), &istart, &ialpha, &spare, &ifault,
          element1(ilink, 3, "ILINK"));
}

void STARTCURVE(std::int32_t n, std::int32_t& ng, std::span<const double> x,
                std::span<const double> y, std::span<const double> w,
                std::span<std::int32_t> iwork, std::span<double> work, std::int32_t maxng,
                std::span<double> alpha, std::int32_t ialpha, double& xmin, double& xmax,
                double& ymin, double& ymax)
{
    BIND("startcurve", STARTCURVE);
    // The sort writes up to n distinct ages whatever maxng allows; the weights per
    // age are written only for at most maxng of them.
    const std::int64_t workUsed = std::max(2 * std::int64_t{n}, work::realUsed(n, maxng));
    // WORK is measured with maxng and not with ng, which is itself passed by reference for the
    // library to change.
    bound(&n, &ng, element1(x, n, "X"), element1(y, n, "Y"), element1(w, n, "W"),
          element1(iwork, 3 * std::int64_t{n}, "IWORK"), element1(work, workUsed, "WORK"), &maxng,
          element1(alpha, 3, "ALPHA"), &ialpha, &xmin, &xmax, &ymin, &ymax);
}

void GOFSTAT(std::int32_t n, std::int32_t ng, std::span<const double> w,
             std::span<const std::int32_t> iwork, std::span<const double> work,
             std::span<double> q, std::int32_t kmax)
{
    BIND("gofstat", GOFSTAT);
    // Z is the head of the caller's work array, so only its first n elements are required here,
    // not the full length FIT asks for. With kmax = 3, Q needs 12 elements after element 0.
    bound(&n, &ng, element1(w, n, "W"), element1(iwork, 2 * std::int64_t{n} + ng, "IWORK"),
          element1(work, n, "Z"), element1(q, 4 * std::int64_t{kmax}, "Q"), &kmax);
}

void NORMQUANT(double prob, double& zval)
{
    BIND("normquant", NORMQUANT);
    bound(&prob, &zval);
}

void NORMPROB(double z, double& p)
{
    BIND("normprob", NORMPROB);
    bound(&z, &p);
}

void RANK(std::int32_t n, std::span<const double> v, std::span<double> r, double& rmin,
          double& rmax)
{
    BIND("rank", RANK);
    bound(&n, element1(v, n, "V"), element1(r, n, "R"), &rmin, &rmax);
}

// Reads the arrays a fit has filled, so n and ng must be the ones used for that fit. XTOBS and
// ZOBS take n elements, the other outputs ng.
void AUTOSAVE(std::int32_t n, std::int32_t ng, std::span<const double> work,
              std::span<const std::int32_t> iwork, std::span<const double> result,
              std::span<double> xtobs, std::span<double> zobs, std::span<double> xgout,
              std::span<double> xtout, std::span<double> lout, std::span<double> mout,
              std::span<double> sout, std::span<double> d2lout, std::span<double> d2mout,
              std::span<double> d2sout, std::span<double> selout, std::span<double> semout,
              std::span<double> sesout)
{
    BIND("modelkeep", AUTOSAVE);
    bound(&n, &ng, element1(work, work::realUsed(n, ng), "WORK"),
          element1(iwork, 2 * std::int64_t{n}, "IWORK"), element1(result, 6, "RESULT"),
          element1(xtobs, n, "XTOBS"), element1(zobs, n, "ZOBS"),
          element1(xgout, ng, "XGOUT"), element1(xtout, ng, "XTOUT"),
          element1(lout, ng, "LOUT"), element1(mout, ng, "MOUT"), element1(sout, ng, "SOUT"),
          element1(d2lout, ng, "D2LOUT"), element1(d2mout, ng, "D2MOUT"),
          element1(d2sout, ng, "D2SOUT"), element1(selout, ng, "SELOUT"),
          element1(semout, ng, "SEMOUT"), element1(sesout, ng, "SESOUT"));
}

void ARRAYRANGE(std::int32_t n, std::span<const double> v, double& vmin, double& vmax)
{
    // element1 would reject an empty span even for a count of 0, so the null pointer has to be
    // chosen before it is called.
    BIND("arrayrange", ARRAYRANGE);
    // n = 0 reads nothing; the array may then be empty.
    const double* values = n > 0 ? element1(v, n, "V") : nullptr;
    bound(&n, values, &vmin, &vmax);
}

}  // namespace numlib
