#pragma once
// Fixed-width number fields of the fitting library's two text files, "monitor" and
// "hat.txt". Written with std::to_chars, so the decimal point is always "." whatever
// locale the program has set (the desktop toolkit takes it from the environment).

#include <cstdint>
#include <span>

namespace splinelik {

// Writes v rounded to `decimals` decimals, right-aligned with leading blanks, into
// all of `field`. A value that needs more characters than the field has, or that is
// not finite, fills the field with asterisks.
void putFixed(std::span<char> field, double v, int decimals);

// The same for a whole number.
void putInteger(std::span<char> field, std::int64_t v);

}  // namespace splinelik
