#include "gofstat.h"

#include <lms/entries.h>
#include <lms/worklayout.h>

extern "C" void GOFSTAT(const std::int32_t* n, const std::int32_t* ng, const double* w,
                        const std::int32_t* iwork, const double* z, double* q,
                        const std::int32_t* kmax) noexcept
{
    if (*n < 1 || *kmax < 2)
        return;
    const auto count = static_cast<std::size_t>(*n);
    const std::span<const std::int32_t> idx(iwork + work::idxStart(*n) - 1, count);
    const std::span<const std::int32_t> ncnt(iwork + work::ncntStart(*n) - 1,
                                             static_cast<std::size_t>(*ng));
    try {
        gofstat::qTests({w, count}, {z, count}, idx, ncnt,
                        {q, 4 * static_cast<std::size_t>(*kmax)}, *kmax);
    } catch (...) {
        // Only the group sums can fail to be allocated; Q is then left as it was.
    }
}
