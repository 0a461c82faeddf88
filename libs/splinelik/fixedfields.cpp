/*
 * Formats a number into a local buffer with std::to_chars, then copies it behind left padding into
 * the caller's field, so every path fills the whole field and none writes past its end.
 */
#include "fixedfields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace splinelik {

namespace {

void rightAlign(std::span<char> field, const char* first, const char* last)
{
    const auto length = static_cast<std::size_t>(last - first);
    if (length > field.size()) {
        std::ranges::fill(field, '*');
        return;
    }
    // The length test above keeps this unsigned subtraction from wrapping; "-1.25" in a field of 8
    // gets 3 blanks.
    const std::size_t pad = field.size() - length;
    std::fill_n(field.begin(), pad, ' ');
    std::copy(first, last, field.begin() + static_cast<std::ptrdiff_t>(pad));
}

}  // namespace

void putFixed(std::span<char> field, double v, int decimals)
{
    // std::to_chars would succeed here and write "inf" or "nan" as text.
    if (!std::isfinite(v)) {
        std::ranges::fill(field, '*');
        return;
    }
    // Room for the 309 integer digits of the largest double and the decimals.
    std::array<char, 400> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed, decimals);
    if (error != std::errc{}) {
        std::ranges::fill(field, '*');
        return;
    }
    rightAlign(field, text.data(), end);
}

void putInteger(std::span<char> field, std::int64_t v)
{
    // The longest value, the lowest 64-bit integer, takes 20 characters with its sign.
    std::array<char, 24> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc{}) {
        std::ranges::fill(field, '*');
        return;
    }
    rightAlign(field, text.data(), end);
}

}  // namespace splinelik
