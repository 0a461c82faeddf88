/*
 * Passes a deviate by pointer to normprob::probability and stores the result.
 */
#include "normprob.h"

#include <lms/entries.h>

extern "C" void NORMPROB(const double* z, double* p) noexcept
{
    *p = normprob::probability(*z);
}
