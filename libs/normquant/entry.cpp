/*
 * Passes a probability by pointer to normquant::quantile and stores the result.
 */
#include "normquant.h"

#include <lms/entries.h>

extern "C" void NORMQUANT(const double* prob, double* zval) noexcept
{
    *zval = normquant::quantile(*prob);
}
