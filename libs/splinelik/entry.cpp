#include <lms/entries.h>

// The LMS fit itself is not wired in yet: every call reports a failed fit.
extern "C" void FIT(const std::int32_t*, const std::int32_t*, const double*, const double*,
                    const double*, std::int32_t*, double*, double*, double*, double*, double*,
                    const double*, const double*, const double*, double*, const std::int32_t*,
                    const double*, std::int32_t*, const std::int32_t*, std::int32_t*,
                    std::int32_t* ifault, const std::int32_t*) noexcept
{
    *ifault = 999;
}
